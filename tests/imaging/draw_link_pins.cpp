// The drawing code of the imaging library paints through the transfer engine, but the imaging
// library follows the transfer library on the link line. This test program names the entry
// points the drawing code calls so that the linker keeps them.
#include "transfer/support.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {

struct DrawTransferPins {
    decltype(&ChoosePixelOp) choosePixelOp;
    decltype(&TransferRect) transferRect;
    decltype(&TransferAuto) transferAuto;
    decltype(&ProgressBegin) progressBegin;
    decltype(&ProgressCount) progressCount;
};
extern const DrawTransferPins kDrawTransferPins;
const DrawTransferPins kDrawTransferPins{&ChoosePixelOp, &TransferRect, &TransferAuto, &ProgressBegin,
                                         &ProgressCount};

}  // namespace tessera::testing
