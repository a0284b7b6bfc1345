#pragma once
// A store with its cash session open and the sale editor's forms registered, for tests that drive the editor:
// no item file left from an earlier editor, and the tutorial mode on, as the editor's first-use hints expect.
#include "LojaAberta.h"
#include "objects/qzLocalIni.h"
#include "objects/qzRegistrosTransacao.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"

namespace qz::test {

class EditorVendaAberto : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        ApagaArqTempItens();
        IniLocal().setValue(QStringLiteral("tutomode"), QStringLiteral("1"));
        abreCaixa();
    }
    void TearDown() override {
        widgets::BaseDialog::setDriver({});
        GanchosVendas() = TGanchosVendas{};
        IniLocal().setValue(QStringLiteral("tutomode"), QString());
        ApagaArqTempItens();
        LojaAberta::TearDown();
    }
};

} // namespace qz::test
