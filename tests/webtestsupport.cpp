// Linked into every test program that may build web views: the page scheme has to be known before
// the application object exists; test programs with a main of their own register it again harmlessly.
#include "uSchemeHandler.h"

namespace {
const bool schemeRegistered = [] {
    RegisterTutorScheme();
    return true;
}();
} // namespace
