#pragma once
// The white, centred base of the newer dialogs, with the two focused-editor styles its descendants use:
// a light blue and a white background, border and text in the system's hot-light colour.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class TfrmBaseNew : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmBaseNew(QWidget *AOwner = nullptr);

    // Style sheets for a container of editors.
    static QString EstiloAzul();
    static QString EstiloBranco();
};
