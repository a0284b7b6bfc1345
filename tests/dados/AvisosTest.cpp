// The time-running-out notices: the list frame and its editor on the real store (both backends), driven as
// a user drives them, with what was stored read back by query.
#include <QAbstractButton>
#include <QApplication>
#include <QAudioDevice>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMediaDevices>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "LojaAberta.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmAviso.h"
#include "shell/OpenDialog.h"
#include "shell/fbAvisos.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Drives the notice list and its editor on an open store. SetUp writes a sound file and makes the
// file dialog answer with it; comEditor runs a command of the frame and hands the editor it shows
// to the test's own steps; novo, selecionaLinha and somGravado build on that to write a notice,
// choose a row and read the stored sound back. The drivers are global, so TearDown clears them.
class Avisos : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns only from that function, so without
        // this check the frame would be built with no store behind it.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(pasta.isValid());
        // Bytes of every value, so that a cut or re-encoded sound shows.
        for (int i = 0; i < 300; ++i)
            som.append(char(i % 256));
        // The contents are 304 bytes: the four letters, then 0 to 255 once, then 0 to 43.
        som.prepend("RIFF");
        wav = pasta.filePath(QStringLiteral("alarme.wav"));
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(som);
        // Closed here so that the bytes are on disk before the editor reads the file.
        f.close();
        // Created without a parent, so nothing else deletes it; TearDown does.
        frame = TFrmBase::Cria<TfbAvisos>(nullptr);
        frame->AtualizaDireitos();
        ASSERT_NE(frame->tAviso(), nullptr);
        // Stands in for the user choosing a file. It keeps the filter that was asked for, so a
        // test can check it, and returning true means the choice was accepted.
        TOpenDialog::SetExecutor([this](TOpenDialog &d) {
            filtroPedido = d.Filter;
            d.FileName = wav;
            return true;
        });
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        TOpenDialog::SetExecutor({});
        // Deleted before the base class tears the store down, because the frame works on the
        // store's tables. When SetUp stopped early the pointer is still null and the delete does
        // nothing.
        delete frame;
        LojaAberta::TearDown();
    }

    // Runs the frame's command with the editor driven by acao; the editor is left open when acao keeps it.
    void comEditor(const std::function<void()> &comando, const std::function<void(TFrmAviso &)> &acao) {
        // Stays false if the command shows no editor. Without it the checks inside acao would be
        // skipped and the test would pass having tested nothing.
        bool viu = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmAviso *>(&d);
            // Leaves only the lambda, not the test; viu then stays false and the check at the end
            // fails as well.
            ASSERT_NE(f, nullptr);
            viu = true;
            acao(*f);
        });
        comando();
        BaseDialog::setDriver({});
        // Carries out any pending deleteLater now, since no event loop runs between the steps of a
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(viu);
    }
    // The button id is the notice type: 0 for text, 1 for sound, 2 for both. It is clicked rather
    // than checked by code, so whatever the editor hangs on the click runs too.
    static void tipo(TFrmAviso &f, int t) { f.FTipos->button(t)->click(); }
    static void ctrlEnter(TFrmAviso &f) {
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        // Sent straight to the dialog and handled before the call returns, whichever widget has
        // the focus.
        QApplication::sendEvent(&f, &ev);
    }
    // A notice written through the editor by the administrator.
    void novo(int minutos, int t, const QString &texto, bool comSom) {
        comEditor([this] { frame->cmNovoClick(); },
                  [&](TFrmAviso &f) {
                      // The type comes first because it enables the sound group, and a click on a
                      // disabled button does nothing. So comSom has an effect only with types 1
                      // and 2.
                      tipo(f, t);
                      f.edMinutos->setValue(minutos);
                      f.edTexto->setText(texto);
                      if (comSom) f.btnSelecionar->click();
                      f.cmGravar->click();
                      // A closed dialog is the sign that the save was accepted; if it is still
                      // open, the messages explain why.
                      EXPECT_FALSE(f.isVisible()) << programa.mensagens.join(u'\n').toStdString();
                  });
    }
    // Leaves the found row current, which is what the edit and delete commands then act on. If no
    // row matches, the test is marked as failed but goes on with the last row current.
    void selecionaLinha(int minutos) {
        for (int r = 0; r < frame->gridAvisos->model()->rowCount(); ++r) {
            frame->gridAvisos->setCurrentDataRow(r);
            if (frame->gridAvisos->currentValue(QStringLiteral("Minutos")).toInt() == minutos) return;
        }
        ADD_FAILURE() << "no row of " << minutos << " minutes";
    }
    QByteArray somGravado(int minutos) {
        db::Query q = consulta(*db, QStringLiteral("select Som from Aviso where Minutos = :m"),
                               {{QStringLiteral("m"), minutos}});
        // With no matching row this gives an empty array, so a missing notice fails the comparison
        // with som instead of reading a field that is not there.
        return q.isEmpty() ? QByteArray() : q.field(0).asBytes();
    }

    QTemporaryDir pasta;
    QByteArray som;
    QString wav, filtroPedido;
    TfbAvisos *frame = nullptr;
};

TEST_P(Avisos, TheEditorSavesByTheTypeRulesAndKeepsTheSoundByteForByte) {
    // A new notice starts at 0 minutes, a text notice of 20 seconds; the sound group is off.
    comEditor([this] { frame->cmNovoClick(); },
              [&](TFrmAviso &f) {
                  EXPECT_EQ(f.windowTitle(), QStringLiteral("Aviso de tempo acabando"));
                  EXPECT_EQ(f.edMinutos->value(), 0);
                  EXPECT_EQ(f.edSegundos->value(), 20);
                  EXPECT_TRUE(f.FTipos->button(0)->isChecked());
                  EXPECT_TRUE(f.grpTexto->isEnabled());
                  EXPECT_FALSE(f.grpSom->isEnabled());
                  EXPECT_TRUE(f.cmGravar->isEnabled());
                  // Sound only: the text group is off, the sound can be chosen but not heard yet.
                  tipo(f, 1);
                  EXPECT_FALSE(f.grpTexto->isEnabled());
                  EXPECT_FALSE(f.btnOuvir->isEnabled());
                  EXPECT_EQ(f.btnSelecionar->text(), QStringLiteral("Selecionar um arquivo de som"));
                  f.btnSelecionar->click();
                  EXPECT_EQ(filtroPedido, QStringLiteral("Arquivos de Som |*.wav"));
                  EXPECT_TRUE(f.btnOuvir->isEnabled());
                  EXPECT_EQ(f.btnSelecionar->text(), QStringLiteral("Alterar arquivo de som"));
                  f.edMinutos->setValue(7);
                  f.cmGravar->click();
                  EXPECT_FALSE(f.isVisible());
              });
    // The 20 seconds were not touched in the editor, so this also shows that the default is stored
    // for a sound-only notice.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Aviso where Minutos = 7 and Tipo = 1 and "
                                   "SegAvisoTexto = 20")),
              1);
    EXPECT_EQ(somGravado(7), som);

    // Text and sound, then turned into a text notice while editing: the stored sound goes.
    novo(3, 2, QStringLiteral("Seu tempo está acabando, Sr. D'Ávila"), true);
    EXPECT_EQ(somGravado(3), som);
    selecionaLinha(3);
    comEditor([this] { frame->cmEditarClick(); },
              [&](TFrmAviso &f) {
                  EXPECT_EQ(f.edMinutos->value(), 3);
                  // Nothing was chosen in this dialog, so the button can be enabled only because
                  // the stored sound was loaded with the row.
                  EXPECT_TRUE(f.btnOuvir->isEnabled());
                  tipo(f, 0);
                  EXPECT_FALSE(f.grpSom->isEnabled());
                  ctrlEnter(f);
                  EXPECT_FALSE(f.isVisible());
              });
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from Aviso where Minutos = 3 and Tipo = 0 and Som is null and "
                             "AvisoTexto = :t"),
              {{QStringLiteral("t"), QStringLiteral("Seu tempo está acabando, Sr. D'Ávila")}}),
        1);

    // The list: types as texts, the rows counted.
    frame->FiltraDados();
    ASSERT_EQ(frame->gridAvisos->model()->rowCount(), 2);
    selecionaLinha(7);
    EXPECT_EQ(frame->gridAvisos->currentValue(QStringLiteral("Tipo")).toString(),
              QStringLiteral("Aviso Sonoro"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Avisos de Tempo Acabando"));
    EXPECT_EQ(TfbAvisos::Descricao(), QStringLiteral("Avisos de Término de Tempo"));
    EXPECT_EQ(TfbAvisos::TextoTipo(2), QStringLiteral("Aviso de Texto e Som"));
}

TEST_P(Avisos, ARefusedSaveKeepsTheDialogAndItsValues) {
    struct Caso {
        int tipo;
        const char *texto;
        bool comSom;
        int minutos;
        const char *mensagem;
    };
    // The first case has a blank text, no sound and 0 minutes, yet gives one message, the one
    // about the text, so the text is checked first. The last case has no sound either, but type 0
    // is not asked for one and only the minutes are refused.
    const Caso casos[] = {
        {2, "  ", false, 0, "É necessário digitar o texto que será exibido ao cliente"},
        {2, "Acabando", false, 4,
         "É necessário selecionar um arquivo de som a ser tocado no momento do aviso"},
        {2, "Acabando", true, 0, "É necessário informar a quantidade de minutos"},
        {0, "Acabando", false, 0, "É necessário informar a quantidade de minutos"},
    };
    for (const Caso &c : casos) {
        // The whole list is compared below, so messages of the previous case must not remain.
        programa.mensagens.clear();
        comEditor([this] { frame->cmNovoClick(); },
                  [&](TFrmAviso &f) {
                      tipo(f, c.tipo);
                      f.edTexto->setText(QString::fromUtf8(c.texto));
                      f.edMinutos->setValue(c.minutos);
                      if (c.comSom) f.btnSelecionar->click();
                      f.cmGravar->click();
                      EXPECT_TRUE(f.isVisible());
                      EXPECT_EQ(f.edTexto->text(), QString::fromUtf8(c.texto));
                      EXPECT_EQ(f.edMinutos->value(), c.minutos);
                  });
        EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(c.mensagem)}) << c.mensagem;
    }
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("Aviso")), 0);

    // A second notice of the same minutes is refused by the table's key; the dialog keeps its values and can
    // still save once the minutes change.
    novo(5, 0, QStringLiteral("Primeiro"), false);
    programa.mensagens.clear();
    comEditor([this] { frame->cmNovoClick(); },
              [&](TFrmAviso &f) {
                  f.edTexto->setText(QStringLiteral("Segundo"));
                  f.edMinutos->setValue(5);
                  f.cmGravar->click();
                  EXPECT_TRUE(f.isVisible());
                  EXPECT_EQ(f.edTexto->text(), QStringLiteral("Segundo"));
                  // The same dialog is used again after the refusal, so the failed post must not
                  // leave it unable to save.
                  f.edMinutos->setValue(6);
                  f.cmGravar->click();
                  EXPECT_FALSE(f.isVisible());
              });
    // One message for the two attempts: the second save, with 6 minutes, adds none.
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("Já existe um aviso para 5 minutos")});
    EXPECT_EQ(valor(QStringLiteral("select AvisoTexto from Aviso where Minutos = 5")).toString(),
              QStringLiteral("Primeiro"));
    EXPECT_EQ(valor(QStringLiteral("select AvisoTexto from Aviso where Minutos = 6")).toString(),
              QStringLiteral("Segundo"));
}

TEST_P(Avisos, OnlyRight23SavesAndDeletes) {
    novo(10, 0, QStringLiteral("Dez minutos"), false);
    dados->CM().UsuarioAtual().SetAdmin(false);
    // The frame sets its buttons when this is called, so it has to follow the change of user.
    frame->AtualizaDireitos();
    EXPECT_FALSE(frame->cmApagar->isEnabled());
    selecionaLinha(10);
    comEditor([this] { frame->cmEditarClick(); },
              [&](TFrmAviso &f) {
                  EXPECT_FALSE(f.cmGravar->isEnabled());
                  f.edTexto->setText(QStringLiteral("Mudado"));
                  // Three ways to save are tried. The click is stopped by the disabled button, but
                  // the key and the direct call go past it, so the save has to check the right
                  // itself.
                  f.cmGravar->click();
                  ctrlEnter(f);
                  f.cmGravarClick();
                  EXPECT_TRUE(f.isVisible());
              });
    programa.mensagens.clear();
    frame->cmApagar->setEnabled(true); // as a stale button would be
    frame->cmApagar->click();
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("Você não possui direito de executar essa operação")});
    EXPECT_EQ(valor(QStringLiteral("select AvisoTexto from Aviso where Minutos = 10")).toString(),
              QStringLiteral("Dez minutos"));

    // The administrator deletes after the question.
    dados->CM().UsuarioAtual().SetAdmin(true);
    frame->AtualizaDireitos();
    EXPECT_TRUE(frame->cmApagar->isEnabled());
    QStringList perguntas;
    // Answers Yes and keeps each question as caption and text joined by a bar, so one comparison
    // covers both.
    widgets::setMessageAnswerer([&perguntas](const widgets::MessageRequest &r) {
        perguntas << r.caption + QLatin1Char('|') + r.text;
        return widgets::MessageAnswer::Yes;
    });
    selecionaLinha(10);
    frame->cmApagar->click();
    EXPECT_EQ(perguntas,
              QStringList{QStringLiteral("Atenção|Deseja realmente apagar o aviso de 10 minutos?")});
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("Aviso")), 0);
    EXPECT_EQ(frame->gridAvisos->model()->rowCount(), 0);
}

TEST_P(Avisos, HearingWithoutASoundOrADeviceTellsWhy) {
    programa.mensagens.clear();
    comEditor([this] { frame->cmNovoClick(); },
              [&](TFrmAviso &f) {
                  tipo(f, 1);
                  QString erro;
                  try {
                      // Called directly because the button is still disabled without a sound. The
                      // exception is caught here to read its text, while in the click below the
                      // error arrives as a message.
                      f.btnOuvirClick();
                  } catch (const EVeltrin &e) {
                      erro = e.Mensagem();
                  }
                  EXPECT_EQ(erro, QStringLiteral("O arquivo de som ainda não foi selecionado"));
                  f.btnSelecionar->click();
                  // Depends on the machine: the message can be expected only where there is no
                  // audio output. With a device present nothing is played.
                  if (QMediaDevices::audioOutputs().isEmpty()) {
                      f.btnOuvir->click();
                      EXPECT_EQ(programa.mensagens,
                                QStringList{QStringLiteral(
                                    "Não há um dispositivo de som disponível para tocar o aviso")});
                  }
                  // Runs only when the variable holds a path. Type 2 enables both groups, so the
                  // picture shows the editor complete.
                  if (const QByteArray destino = qgetenv("QZ_SCREENSHOT"); !destino.isEmpty()) {
                      f.edMinutos->setValue(5);
                      tipo(f, 2);
                      f.edTexto->setText(QStringLiteral("Seu tempo está acabando!"));
                      f.adjustSize();
                      EXPECT_TRUE(f.grab().toImage().save(QString::fromLocal8Bit(destino)));
                  }
              });
}

INSTANTIATE_TEST_SUITE_P(Backends, Avisos, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
