// Labels and fonts, particles.
#pragma once
