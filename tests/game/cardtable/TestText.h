// Wide texts in test messages.
#pragma once

#include "support/TestSupport.h"

using testsupport::narrow;
