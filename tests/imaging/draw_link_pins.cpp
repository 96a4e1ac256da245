// The drawing code of the imaging library paints through the transfer engine's pixel
// operations, but the imaging library follows the transfer library on the link line. This
// test program names those entry points itself so that the linker keeps them.
#include "transfer/support.h"

namespace tessera::testing {

struct DrawTransferPins {
    decltype(&ChoosePixelOp) choosePixelOp;
};
extern const DrawTransferPins kDrawTransferPins;
const DrawTransferPins kDrawTransferPins{&ChoosePixelOp};

}  // namespace tessera::testing
