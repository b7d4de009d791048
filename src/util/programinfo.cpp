#include "util/programinfo.h"
