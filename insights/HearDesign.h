#pragma once

// The HEAR filter design, vtc::Insights::designSolo, is declared in the
// Insights class; this header is the place its callers include.
#include "insights/Insights.h"
