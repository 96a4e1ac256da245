// Registration of the picture and variation dialogs; each enters its dialog unless the
// filter has one already.
#pragma once

namespace tessera {

void RegisterTextureDialog();
void RegisterImageMapDialog();
void RegisterColourVariationsDialog();
void RegisterToneVariationsDialog();

}  // namespace tessera
