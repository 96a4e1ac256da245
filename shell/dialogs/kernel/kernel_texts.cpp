// The custom kernel dialog's own texts.
#include "shell/dialogs/kernel/kernel_texts.h"

#include <iterator>

#include "ui/string_table.h"

namespace tessera {

namespace {

const TextEntry kKernelTexts[] = {
    {kTextKernelNotWritten, "The kernel file could not be written. An existing file is kept."},
};

}  // namespace

void AddKernelTexts() {
    AddTexts(kKernelTexts, static_cast<int32_t>(std::size(kKernelTexts)));
}

}  // namespace tessera
