#include "skContext.h"
