// Base of every process-wide service: created on first access, destroyed at exit in reverse order of
// creation, with a one-time hook that runs after construction.
#pragma once

// A class T derives from Singlton<T> and, when its constructor is not public, befriends Singlton<T>.
// Loading belongs in onCreate, not in the constructor: the order of first access then decides the order of
// loading, and a hook may reach other singletons (or this one) freely.
template <typename T>
class Singlton {
public:
    static T* getInstance() {
        static T instance;
        if (s_firstAccess) {
            // Cleared before the hook, so an access from inside the hook does not run it again.
            s_firstAccess = false;
            instance.onCreate();
        }
        return &instance;
    }

    virtual void onCreate() {}

protected:
    Singlton() = default;
    ~Singlton() = default;
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;

private:
    inline static bool s_firstAccess = true;
};
