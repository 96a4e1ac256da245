// The scatter dialog's texts: page titles, variation sources and the labels that follow them,
// the shape file dialog and the preset messages.
#include <iterator>

#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/string_table.h"

namespace tessera {
namespace {

// Pairs text numbers with the English strings that the scatter dialog shows, and hands the whole
// table to the string table in one call. Other code then asks for a string by its number, as
// ShowItemCount and ShapeFilter do with LoadText, so the table has to be added first. Some strings
// are fragments that rely on their blanks: a count of 120 followed by " copies" reads "120
// copies". The shape filter must end with its separator, because ShapeFilter takes the last
// character as the one that divides the entries.
const TextEntry kScatterTexts[] = {
    {1142, "Fixed"},
    {1143, "Random"},
    {1144, "Distance from the centre"},
    {1145, "Position down"},
    {1146, "Position across"},
    {1147, "Hue below"},
    {1148, "Saturation below"},
    {1149, "Brightness below"},
    {1150, "At the centre"},
    {1151, "At the edge"},
    {1152, "Turn"},
    {1153, "Lowest"},
    {1154, "Highest"},
    {1155, "At the top"},
    {1156, "At the bottom"},
    {1157, "At the left"},
    {1158, "At the right"},
    {1159, "At hue 0"},
    {1160, "At hue 360"},
    {1161, "Where grey"},
    {1162, "Where saturated"},
    {1163, "Where dark"},
    {1164, "Where bright"},
    {1165, "Random part"},
    {1166, "Random part"},
    {1167, "Random part"},
    {1168, "Random part"},
    {1169, "Random part"},
    {1170, "Random part"},
    {1171, "Random part"},
    {1172, "Random turn"},
    {1173, "Random size"},
    {1174, "Random transparency"},
    {1175, "Size"},
    {1176, "Transparency"},
    {kTextDeleteCaption, "Delete preset"},
    {kTextDeleteQuestion, "Delete the preset"},
    {kTextShapeTitle, "Choose a shape"},
    {kTextShapeFilter, "Shape bitmaps (*.bmp)|*.bmp|All files|*|"},
    {kTextShapeLabel, "Shape: "},
    {kTextCopies, " copies"},
    {1183, "Placing"},
    {1184, "Colour"},
    {1185, "Size"},
    {1186, "Turn"},
    {1187, "Opacity"},
    {kTextBadName,
     "A preset name has 1 to 39 characters, no blanks at either end and none of [ ] =, and "
     "cannot be Presets or Shapes."},
    {kTextNameTaken, "There is a preset of this name already. Choose another name."},
    {kTextNotAShape, "This file is not an 8-bit grey bitmap: it cannot be a shape."},
    {kTextNotSaved, "The preset could not be saved. The presets saved before are kept."},
    {kTextPresetCaption, "Scatter presets"},
    {kTextNotDeleted, "The preset could not be deleted."},
};

}  // namespace

// The count comes from the array itself, so an entry added to or taken out of the table needs no
// change here.
void AddScatterDialogTexts() {
    AddTexts(kScatterTexts, static_cast<int32_t>(std::size(kScatterTexts)));
}

}  // namespace tessera
