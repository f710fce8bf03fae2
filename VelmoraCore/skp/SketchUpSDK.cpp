/*
 * Counts holders, so that nested Initialize calls start the API once, when the count leaves zero.
 */
#include "VelmoraCore/skp/SketchUpSDK.h"

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

void SketchUpSDK::Initialize() {
    if (_counter++ == 0) SUInitialize();
}

void SketchUpSDK::Terminate() {
    if (_counter > 0) --_counter;
    if (_counter == 0) SUTerminate();
}

}  // namespace Velmora
