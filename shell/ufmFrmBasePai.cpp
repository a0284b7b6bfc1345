#include "shell/ufmFrmBasePai.h"

TFrmBasePai::TFrmBasePai(QWidget *AOwner) : QWidget(AOwner) {
    // A frame is a form of its own; only its main panel is seen, inside a tab. Hidden explicitly so that it
    // stays hidden when its owner is shown.
    hide();
}

void TFrmBasePai::SetCacheInstance(bool Value) {
    FCacheInstance = Value;
}

void TFrmBasePai::SetModal(bool Value) {
    FModal = Value;
}

void TFrmBasePai::AfterConstruction() {
    SetCacheInstance(true);
    SetModal(false);
}
