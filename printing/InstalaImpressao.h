#pragma once
// Fills the slots through which the main data module and the main window reach the receipt printing: the
// receipt module's creation and end with the database, the print options and template import of the
// start-up message, the drawer command, the template manager of the pickers, the preview of the receipt's
// document types and the cash report's printer options.
void InstalaImpressao();
