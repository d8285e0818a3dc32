// Labels and fonts, particles.
#pragma once

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/FontTTF.h"
#include "2d/Label.h"
#include "2d/ParticleExamples.h"
#include "2d/ParticleSystem.h"
#include "2d/ParticleSystemQuad.h"
