#pragma once
// The payables list open on a store, with every message box answered "Sim" and its text kept.
#include <memory>

#include <QStringList>

#include "LojaAberta.h"
#include "payments/frmCP2.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {

class ListaCPAberta : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (!db) return;
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Yes;
        });
        frame.reset(TFrmBase::Cria<TfrmCP2>(nullptr));
        frame->show();
        frame->AtualizaDireitos();
        frame->Refresh();
    }
    void TearDown() override {
        widgets::setMessageAnswerer({});
        widgets::BaseDialog::setDriver({});
        frame.reset();
        LojaAberta::TearDown();
    }

    std::unique_ptr<TfrmCP2> frame;
    QStringList mensagens;
};

} // namespace qz::test
