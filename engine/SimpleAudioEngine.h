// Music and sound effects (namespace CocosDenshion).
#pragma once
