/* Dialogs for hosts without a window system. The library's dialogs run headless: a script of
 * user events (one event a line, the format of the library's dialog driver) plays the user,
 * and a dialog that runs out of events ends with its default button. A host gives the
 * script and the screenshot path before the parameters step, and reads afterwards what the
 * dialogs did. The calls keep their settings until they are changed; a script's events are
 * used up by the dialogs that run.
 *
 * The script format, one event a line (the driver's documentation tells each event):
 *   set ID VALUE
 *   select ID INDEX
 *   click ID
 *   dblclick ID [X Y]
 *   down ID X Y
 *   move ID X Y
 *   up ID X Y
 *   drag ID X1 Y1 X2 Y2 [STEPS]
 *   key NAME
 *   type TEXT
 *   focus ID
 *   clock MS
 *   answer ok|cancel|yes|no|abort|retry|ignore
 *   file PATH|cancel
 *   colour R G B|cancel
 *   menu ID|cancel
 *   command ID [CODE]
 *   help ID
 *   context ID
 *   ok
 *   cancel
 *   close
 *   screenshot PATH
 *   describe
 * Blank lines and lines starting with '#' are skipped, and so is a byte-order mark at the
 * start of the text.
 */
#ifndef TESSERA_DIALOG_API_H
#define TESSERA_DIALOG_API_H

#include <stdint.h>

#include "tessera/host_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the queued events with the script's. 1 when every line is good. Otherwise 0,
 * nothing is queued, and error (when not null) holds one line per malformed script line,
 * "line N: what is wrong" (script text in it with control characters written as \xNN), as
 * many as fit in errorSize bytes with the terminating zero and at most 20, then a line
 * "and N more malformed lines" for the rest. A null or
 * empty text clears the queue. Refused (0) while a dialog runs. */
TESSERA_EXPORT int32_t TesseraSetDialogScript(const char* text, char* error, int32_t errorSize);

/* Saves the outermost dialog as a 24-bit bitmap file at path when it is about to end. A null
 * or empty path turns it off. */
TESSERA_EXPORT void TesseraSetDialogScreenshot(const char* path);

/* What the dialogs did since the last TesseraSetDialogScript. */
typedef struct TesseraDialogReport {
    int32_t dialogsOpened;    /* modal dialogs shown, nested ones included */
    int32_t screenshotsSaved; /* bitmap files written, by the script or at the end */
    int32_t endPictureSaved;  /* 1 when the picture asked for with TesseraSetDialogScreenshot
                                 was written */
    int32_t problems;         /* events that could not be carried out, failed screenshots */
    int32_t eventsLeft;       /* events of the script that no dialog took */
    int32_t lastEndCode;      /* end code of the dialog that closed last (the outermost one
                                 closes last), 0 when none did */
    int32_t scriptFailed;     /* 1 when an event named a control the dialog does not have:
                                 the rest of the script was dropped and the dialogs ended as
                                 cancelled */
    int32_t filesRefused;     /* files the script chose that an open dialog refused (missing,
                                 a folder, not a regular file) */
} TesseraDialogReport;

TESSERA_EXPORT void TesseraGetDialogReport(TesseraDialogReport* report);

/* The driver's record of the dialogs, one entry each ("dialog 16 ... opened", message boxes,
 * help calls, menus, screenshots, descriptions, problems). An entry of several lines goes on
 * in lines indented by two blanks. Problems start with "error: ", what a "describe" event
 * recorded with "describe: ". Copies at most size - 1 bytes and a zero into text (when not
 * null); returns the full length. */
TESSERA_EXPORT int32_t TesseraDialogTranscript(char* text, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* TESSERA_DIALOG_API_H */
