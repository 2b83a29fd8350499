#include "support/RecordingSound.h"
