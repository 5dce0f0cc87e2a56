#include "ambit.h"
