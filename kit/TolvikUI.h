#pragma once

// The UI kit in one include: the panel fonts and their warm-up, the dark
// palette, the look and feel, the kit's widgets, the sketched ring and the
// diagnostics hook.
#include "kit/ChoiceSelector.h"
#include "kit/DiagMark.h"
#include "kit/FontWarmup.h"
#include "kit/Fonts.h"
#include "kit/Knob.h"
#include "kit/LinkGlyph.h"
#include "kit/Look.h"
#include "kit/Palette.h"
#include "kit/SketchCircle.h"
