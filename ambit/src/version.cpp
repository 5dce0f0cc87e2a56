// The family's version as these libraries were built.
#include "ambit.h"

extern "C" const char *ambit_version_get(uint *major, uint *minor, uint *patch) {
    if (major != nullptr) *major = QUIVER_FAMILY_VERSION_MAJOR;
    if (minor != nullptr) *minor = QUIVER_FAMILY_VERSION_MINOR;
    if (patch != nullptr) *patch = QUIVER_FAMILY_VERSION_PATCH;
    return QUIVER_FAMILY_VERSION_TEXT;
}
