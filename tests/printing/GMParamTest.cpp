// The template parameter editor over a real store: the rows it shows and where the logo buttons sit, which
// logo files it takes, that a save without changes sends and writes nothing while a change reaches the
// store and the other terminals, a save the server refuses, and the editor alone and as a page.
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "TerminalObjetos.h"
#include "objects/PastaPrograma.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/VerticalGrid.h"
#include "printing/qzaGM_FrmParam.h"
#include "shell/OpenDialog.h"

namespace qz::test {
namespace {

// A JPEG of exactly that many bytes: comment segments after the start marker pad a small picture.
QByteArray jpegDeTamanho(qint64 tamanho) {
    QImage img(48, 24, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    QByteArray base;
    QBuffer buf(&base);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    QByteArray enchimento;
    // The size asked for must be at least that of the bare picture. With a smaller one the loop
    // does not run and the picture comes back longer than asked.
    qint64 falta = tamanho - base.size();
    while (falta > 0) {
        // A segment is 4 to 65537 bytes; the last one must still get its 4.
        qint64 seg = std::min<qint64>(falta, 65537);
        // With 65539 bytes missing, a full segment of 65537 would leave 2, too few for another.
        // Taking 4 off makes this one 65533 and leaves 6, which the next pass can fill.
        if (falta - seg > 0 && falta - seg < 4) seg -= 4;
        // The length field counts itself but not the two marker bytes. A segment of 65537 gives
        // 65535, the largest value two bytes can hold, which is where the limit above comes from.
        const int len = int(seg - 2);
        enchimento += char(0xFF);
        enchimento += char(0xFE);
        // JPEG lengths have the high byte first.
        enchimento += char(len >> 8);
        enchimento += char(len & 0xFF);
        // The two length bytes are already in len, so the filling is len - 2 and the segment comes
        // to exactly seg bytes.
        enchimento += QByteArray(len - 2, 'x');
        falta -= seg;
    }
    // The first two bytes are the start marker, which must stay in front. The segments go right
    // after it and the rest of the picture follows unchanged.
    return base.left(2) + enchimento + base.mid(2);
}

QByteArray pngLogo(const QString &texto) {
    QImage img(160, 60, QImage::Format_ARGB32);
    img.fill(QColor(20, 90, 160));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, texto);
    // Painting has to end before the image is saved, so that the file holds the finished drawing.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

class GMParam : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // Same rule as in any fixture over a base SetUp: a failure or skip there does not stop
        // this function by itself.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(arquivos.isValid());
    }
    void TearDown() override {
        // The executor set by escolhe holds a pointer to this fixture, and the dialog drivers
        // refer to locals of the test, so neither may stay set after the test.
        TOpenDialog::SetExecutor({});
        qz::widgets::BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }

    QString arquivo(const QString &nome, const QByteArray &bytes) {
        const QString caminho = arquivos.filePath(nome);
        // WriteOnly cuts an existing file down first, so a name can be used again. The file is
        // closed when f goes out of scope, which puts the bytes on disk before the caller gets the
        // path.
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // The open dialog answers with the file and keeps what it was asked with.
    void escolhe(const QString &caminho) {
        // The path is copied into the lambda because the executor runs later, after this call has
        // returned. It answers each open dialog until another is set or TearDown clears it.
        TOpenDialog::SetExecutor([this, caminho](TOpenDialog &d) {
            filtroPedido = d.Filter;
            pastaPedida = d.InitialDir;
            d.FileName = caminho;
            return true;
        });
    }

    // Every column of the configuration row as text (names in lower case, as either database gives them),
    // blobs in hex.
    QStringList linhaConfig() {
        db::Query q = consulta(*db, QStringLiteral("SELECT * FROM Config"));
        QStringList out;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field f = q.field(i);
            const QVariant v = f.value();
            // Null is looked at first, so a NULL column reads "<null>" and cannot be confused with
            // an empty text or an empty blob.
            out << f.name().toLower() + u'=' +
                       (f.isNull()                            ? QStringLiteral("<null>")
                        : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                              : v.toString());
        }
        return out;
    }
    QByteArray logoGravado(const char *campo) {
        // A column name cannot be a bound parameter, so it is put into the statement itself; the
        // callers pass fixed names. A NULL column comes back as no bytes.
        db::Query q = consulta(*db, QStringLiteral("SELECT %1 FROM Config").arg(QLatin1String(campo)));
        return q.field(0).asBytes();
    }

    // Types into the row's cell editor as a person would.
    static void digita(TFrmGMParam &f, const QString &campo, const QString &texto) {
        const int r = f.Grid->rowOf(campo);
        // A field that has no row ends the helper here, before an index is built from the row
        // number.
        ASSERT_GE(r, 0) << campo.toStdString();
        const QModelIndex i = f.Grid->model()->index(r, 0);
        // A new current cell opens its editor.
        f.Grid->setCurrentIndex(QModelIndex());
        f.Grid->setCurrentIndex(i);
        // The editor of the cell left before is only deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rows with several lines of text edit in a memo and the others in a line edit; the kind
        // of editor found decides how the text is typed.
        if (auto *memo = f.Grid->viewport()->findChild<QPlainTextEdit *>()) {
            memo->selectAll();
            const QStringList linhas = texto.split(u'\n');
            for (qsizetype n = 0; n < linhas.size(); ++n) {
                // keyClicks types characters, so each line break in the text is sent as the Return
                // key between two lines: "a\nb" becomes a, Return, b.
                if (n > 0) QTest::keyClick(memo, Qt::Key_Return);
                QTest::keyClicks(memo, linhas[n]);
            }
            return;
        }
        auto *linha = f.Grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(linha, nullptr) << campo.toStdString();
        // Everything is selected first, so the typed text replaces the old value instead of being
        // added to it.
        linha->selectAll();
        QTest::keyClicks(linha, texto);
    }

    QTemporaryDir arquivos;
    // What the last open dialog was asked with, kept by the executor so that a test can check the
    // filter and the folder.
    QString filtroPedido, pastaPedida;
};

TEST_P(GMParam, ShowsOnlyTheListedRowsWithTheStoredValuesAndPlacesTheLogoButtonsOnTheirRow) {
    // Written straight to the store, behind the back of the settings this terminal holds in
    // memory, so the two differ when the form opens.
    executa(
        QStringLiteral("UPDATE Config SET DocParam_Tel = :t, RecNomeLoja = :n"),
        {{"t", Variant(QStringLiteral("(31) 3551-0001"))}, {"n", Variant(QStringLiteral("Padaria Sol"))}});
    TFrmGMParam f;
    EXPECT_EQ(f.windowTitle(), "Parâmetros para o documento");
    EXPECT_EQ(f.btnSalvar->text(), "Salvar - F2");
    EXPECT_EQ(f.btnCancelar->text(), "Cancelar");
    EXPECT_EQ(f.MT().fieldCount(), 24);
    // Read from the store as it is now, not from what this terminal read at its start.
    EXPECT_EQ(f.MT().field(QStringLiteral("DocParam_Tel")).asString(), "(31) 3551-0001");
    EXPECT_EQ(f.MT().field(QStringLiteral("RecNomeLoja")).asString(), "Padaria Sol");
    EXPECT_FALSE(f.Alterou());

    // The first name is in lower case and the list is not in grid order. The check below expects
    // the row to be found all the same and the rows to keep the grid's own order, RecNomeLoja
    // first.
    f.VisCampos({QStringLiteral("docparam_tel"), QStringLiteral("DocParam_Logo2"),
                 QStringLiteral("RecNomeLoja"), QStringLiteral("RecPrefixoMeioPagto")});
    f.resize(560, 480);
    f.show();
    // Positions are read further down, so the layout has to be finished before that.
    QApplication::processEvents();
    QStringList visiveis;
    for (const auto &l : f.Grid->rows())
        if (f.Grid->rowVisible(l.field)) visiveis << l.field;
    EXPECT_EQ(visiveis,
              (QStringList{"RecNomeLoja", "DocParam_Tel", "DocParam_Logo2", "RecPrefixoMeioPagto"}));
    const auto caption = [&](const char *campo) {
        // Each field is a row, so its caption is in the vertical header.
        return f.Grid->model()->headerData(f.Grid->rowOf(QLatin1String(campo)), Qt::Vertical).toString();
    };
    EXPECT_EQ(caption("DocParam_Logo2"), "Logo da empresa 2");
    EXPECT_EQ(caption("RecPrefixoMeioPagto"), "Texto que antecede o \nmeio de pagamento");

    // Logo 1's row is hidden: none of its buttons shows. Logo 2 is empty: only its select button.
    for (QPushButton *b :
         {f.btnSelLogo[0], f.btnApagaLogo[0], f.btnAlteraLogo[0], f.btnApagaLogo[1], f.btnAlteraLogo[1]})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    ASSERT_TRUE(f.btnSelLogo[1]->isVisible());
    EXPECT_EQ(f.btnSelLogo[1]->text(), "Selecionar uma imagem");
    const QRect linha = f.Grid->rowRect(QStringLiteral("DocParam_Logo2"));
    // The row's rectangle is in the viewport's coordinates. Both corners are brought to the form's
    // coordinates before they are compared.
    const QPoint cantoLinha = f.Grid->viewport()->mapTo(&f, linha.topLeft());
    const QPoint cantoSel = f.btnSelLogo[1]->mapTo(&f, QPoint(0, 0));
    // The button starts 3 pixels below the top of the row and, in the next check, 6 pixels right
    // of the captions: a row at y 100 puts it at 103.
    EXPECT_EQ(cantoSel.y(), cantoLinha.y() + 3);
    EXPECT_EQ(cantoSel.x(),
              f.Grid->verticalHeader()->mapTo(&f, QPoint(f.Grid->verticalHeader()->width(), 0)).x() + 6);

    escolhe(arquivo(QStringLiteral("logo.png"), pngLogo(QStringLiteral("SOL"))));
    f.btnSelLogo[1]->click();
    EXPECT_EQ(filtroPedido, "Imagens (PNG e Jpeg)|*.png;*.jpg");
    EXPECT_EQ(pastaPedida, PastaPrograma());
    // Each logo has its own flag, so choosing the second must not mark the first as changed.
    EXPECT_TRUE(f.FAlterouLogo2);
    EXPECT_FALSE(f.FAlterouLogo);
    EXPECT_FALSE(f.btnSelLogo[1]->isVisible());
    ASSERT_TRUE(f.btnApagaLogo[1]->isVisible());
    ASSERT_TRUE(f.btnAlteraLogo[1]->isVisible());
    const QRect apaga = f.btnApagaLogo[1]->geometry();
    // These positions are compared with the row's rectangle as they are, because the button's own
    // coordinates are the viewport's.
    EXPECT_EQ(apaga.bottom(), linha.bottom() - 3);
    EXPECT_EQ(apaga.x(), 6);
    // QRect::right() is the last pixel inside, hence the + 1 before the gap of 3. A button at 6
    // with a width of 80 ends at 85, and the next one starts at 89.
    EXPECT_EQ(f.btnAlteraLogo[1]->x(), apaga.right() + 1 + 3);
    EXPECT_EQ(f.btnAlteraLogo[1]->y(), apaga.y());

    // Removing it brings the select button back.
    f.btnApagaLogo[1]->click();
    // Null and not an empty blob, so that the save can clear the column.
    EXPECT_TRUE(f.MT().field(QStringLiteral("DocParam_Logo2")).isNull());
    EXPECT_TRUE(f.btnSelLogo[1]->isVisible());
    EXPECT_FALSE(f.btnApagaLogo[1]->isVisible());
    EXPECT_TRUE(f.Alterou()) << "a removed logo is a change even when none was stored";
    f.hide();
}

TEST_P(GMParam, TakesPngAndJpegLogosUpTo900KilobytesAndRefusesLargerFilesAndOtherFiles) {
    const QString grande = QStringLiteral("O tamanho do arquivo de imagem não pode ser maior que  900KB.\n"
                                          "Insira uma imagem com tamanho adequado.");
    struct Caso {
        const char *nome;
        QByteArray bytes;
        bool aceito;
        // Left empty when the refusal expected is the general one that the file is no PNG or JPEG;
        // a given text is the one about the size.
        QString mensagem;
    };
    // The limit counts whole kilobytes. 900 * 1024 + 1023 is 922623 bytes, which still divides to
    // 900 and is taken; one byte more is 922624, or 901, and is refused. The cut PNG keeps its
    // signature in the first 60 bytes, so looking at the start of a file is not enough to accept
    // it.
    const Caso casos[] = {
        {"900KB.jpg", jpegDeTamanho(900 * 1024), true, {}},
        {"900KB-e-1023.jpg", jpegDeTamanho(900 * 1024 + 1023), true, {}},
        {"901KB.jpg", jpegDeTamanho(901 * 1024), false, grande},
        {"pequeno.png", pngLogo(QStringLiteral("A")), true, {}},
        {"texto.png", QByteArray("não sou uma imagem\n"), false, {}},
        {"cortado.png", pngLogo(QStringLiteral("B")).left(60), false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = arquivo(QString::fromLatin1(c.nome), c.bytes);
        ASSERT_EQ(QFileInfo(caminho).size(), c.bytes.size());
        // A new form for each file, so a logo taken in one case cannot pass for a change in the
        // next.
        TFrmGMParam f;
        f.show();
        escolhe(caminho);
        programa.mensagens.clear();
        f.btnSelLogo[0]->click();
        const QByteArray mt = f.MT().field(QStringLiteral("DocParam_Logo")).asBytes();
        if (c.aceito) {
            EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
            // The file's bytes are kept as they are, not encoded again from the decoded picture.
            EXPECT_EQ(mt, c.bytes);
            EXPECT_TRUE(f.FAlterouLogo);
            EXPECT_TRUE(f.btnApagaLogo[0]->isVisible());
        } else {
            // The size is asserted before front() is called, which needs a list that is not empty.
            ASSERT_EQ(programa.mensagens.size(), 1);
            if (!c.mensagem.isEmpty())
                EXPECT_EQ(programa.mensagens.front(), c.mensagem);
            else
                EXPECT_EQ(programa.mensagens.front(),
                          QStringLiteral("O arquivo %1 não é uma imagem PNG ou JPEG").arg(caminho));
            EXPECT_TRUE(mt.isEmpty());
            EXPECT_FALSE(f.Alterou());
            EXPECT_TRUE(f.btnSelLogo[0]->isVisible());
        }
        f.hide();
    }
}

TEST_P(GMParam, UnchangedSaveSendsAndWritesNothingWhileChangesReachTheStoreAndTheOtherTerminal) {
    // A second connection stands for another terminal: it must hear nothing from a save without
    // changes and get the new settings from a real one.
    EventClient b;
    ASSERT_TRUE(b.openTcp(loja->servidor().port()));
    ASSERT_NE(LoginAdmin(b), 0);
    // Longer than the 40 characters its editor takes.
    const QString nomeLongo = QStringLiteral("Padaria e Confeitaria Sol Nascente do Alto");
    executa(QStringLiteral("UPDATE Config SET RecNomeLoja = :n"), {{"n", Variant(nomeLongo)}});
    // Taken after the direct update, so the long name is part of the state that must stay the
    // same.
    const QStringList antes = linhaConfig();
    ASSERT_TRUE(antes.contains(QStringLiteral("docparam_logo=<null>"))) << antes.join(u'|').toStdString();

    TFrmGMParam f;
    f.show();
    // Save answers false when there was nothing to send; that is not an error.
    EXPECT_FALSE(f.Save());
    // Opening a cell and leaving it is no change either, even when its text is longer than the editor takes.
    const auto celula = [&](const char *campo) {
        return f.Grid->model()->index(f.Grid->rowOf(QLatin1String(campo)), 0);
    };
    // Going to this cell opens its editor and going to the next one closes it. The name has 42
    // characters, so taking the editor's text back would cut it to 40 and count as a change.
    f.Grid->setCurrentIndex(celula("RecNomeLoja"));
    f.Grid->setCurrentIndex(celula("DocParam_Cidade"));
    EXPECT_EQ(f.MT().field(QStringLiteral("RecNomeLoja")).asString(), nomeLongo);
    EXPECT_FALSE(f.Save());
    // Waits up to 1500 ms for an event that must not come; this wait is a cost of the passing
    // test, not a sign of trouble.
    EXPECT_FALSE(b.waitForEvents(1, 1500)) << "nothing reached the store server";
    EXPECT_EQ(linhaConfig(), antes);

    const QByteArray logo = pngLogo(QStringLiteral("QEL"));
    // 24 characters are typed on purpose, more than the field takes. The value expected later is
    // the first 15.
    digita(f, QStringLiteral("DocParam_Tel"), QStringLiteral("(31) 3551-7788-9999-0000"));
    digita(f, QStringLiteral("DocParam_Top2"), QStringLiteral("Aberto aos domingos"));
    digita(f, QStringLiteral("RecRodape"), QStringLiteral("Obrigado!\nVolte sempre"));
    // The old value is read first and the checks expect its opposite, so the test does not depend
    // on how the setting starts.
    const bool obsAntes = ConfigGlobal().RecAddObsItem;
    f.Grid->setCurrentIndex(celula("RecAddObsItem"));
    // This row is a yes or no value, which the space key turns over without text being typed.
    QTest::keyClick(f.Grid, Qt::Key_Space);
    escolhe(arquivo(QStringLiteral("logo.png"), logo));
    f.btnSelLogo[0]->click();
    ASSERT_TRUE(f.Alterou());
    ASSERT_TRUE(f.Save());

    // The phone editor takes the 15 characters of its field.
    const QString tel = QStringLiteral("(31) 3551-7788-");
    const std::unique_ptr<TqzConfig> aviso = ConfigAposAvisos(b, 1);
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->DocParam_Tel, tel);
    EXPECT_EQ(aviso->RecAddObsItem, !obsAntes);
    // This terminal's own settings in memory must follow the save too, not just the store and the
    // other terminal.
    EXPECT_EQ(ConfigGlobal().DocParam_Tel, tel);
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Tel FROM Config")).toString(), tel);
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Top2 FROM Config")).toString(), "Aberto aos domingos");
    EXPECT_EQ(valor(QStringLiteral("SELECT RecRodape FROM Config")).toString(), "Obrigado!\nVolte sempre");
    EXPECT_EQ(valor(QStringLiteral("SELECT RecAddObsItem FROM Config")).toBool(), !obsAntes);
    EXPECT_EQ(logoGravado("DocParam_Logo"), logo);
    EXPECT_TRUE(logoGravado("DocParam_Logo2").isEmpty());
    EXPECT_FALSE(f.FAlterouLogo);

    // Saved: the same values are no change any more.
    const QStringList gravada = linhaConfig();
    // A save makes the saved values the new point of comparison; otherwise each later save would
    // send them again.
    EXPECT_FALSE(f.Alterou());
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(linhaConfig(), gravada);

    // A removed logo leaves the column empty.
    f.btnApagaLogo[0]->click();
    ASSERT_TRUE(f.Save());
    // The column must be NULL again, as before the first logo, and the phone checked next must not
    // be lost with it.
    EXPECT_TRUE(valor(QStringLiteral("SELECT DocParam_Logo FROM Config")).isNull());
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Tel FROM Config")).toString(), tel);
    f.hide();
}

TEST_P(GMParam, ASaveTheServerRefusesPassesOnAndChangesNothing) {
    {
        TqzUsuario ana;
        ana.SetUsername(QStringLiteral("ana"));
        ana.SetNome(QStringLiteral("Ana"));
        // Saved while the first session is still current, and with no rights set, so that the
        // login below gives a user whose save the server turns down.
        dados->CM().SalvaAlteracoesObj(ana, true);
    }
    entraNaLojaComo(dados, QStringLiteral("ana"));
    const QStringList antes = linhaConfig();
    const QString emailAntes = ConfigGlobal().DocParam_Email;
    TFrmGMParam f;
    f.show();
    // A text and a logo are both changed, so the check of the whole row shows that the refusal
    // stops the two together.
    digita(f, QStringLiteral("DocParam_Email"), QStringLiteral("vendas@padaria.com.br"));
    escolhe(arquivo(QStringLiteral("logo.png"), pngLogo(QStringLiteral("X"))));
    f.btnSelLogo[1]->click();
    QString erro;
    // A refusal comes out of Save as an exception, not as the false that means nothing to save, so
    // the caller can tell the two apart.
    try {
        f.Save();
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("(22)"))) << erro.toStdString();
    // The settings in memory may change only once the server has accepted them.
    EXPECT_EQ(ConfigGlobal().DocParam_Email, emailAntes);
    EXPECT_EQ(linhaConfig(), antes) << "neither the settings nor the logo were written";
    EXPECT_TRUE(f.FAlterouLogo2) << "the change is still there to be saved";
    f.hide();
}

TEST_P(GMParam, AloneItSavesOnF2AndCancelClosesWithoutSaving) {
    const QStringList campos{QStringLiteral("RecNomeLoja"),        QStringLiteral("DocParam_Cidade"),
                             QStringLiteral("DocParam_Logo"),      QStringLiteral("DocParam_Logo2"),
                             QStringLiteral("DocParam_Top1"),      QStringLiteral("RecImprimeMeioPagto"),
                             QStringLiteral("RecPrefixoMeioPagto")};
    // Here the picture is an extra: without QZ_TELAS the test still runs and skips just that
    // block.
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        // The cast to a reference throws when another dialog opens, so the lines below work on the
        // right form.
        auto &f = dynamic_cast<TFrmGMParam &>(d);
        EXPECT_TRUE(f.Grid->rowVisible(QStringLiteral("DocParam_Top1")));
        EXPECT_FALSE(f.Grid->rowVisible(QStringLiteral("DocParam_Tel")));
        EXPECT_GE(f.height(), f.Grid->contentHeight()) << "the rows fit without scrolling";
        digita(f, QStringLiteral("DocParam_Cidade"), QStringLiteral("Ouro Preto"));
        if (!pasta.isEmpty() && GetParam() == DbKind::Sqlite) {
            digita(f, QStringLiteral("DocParam_Top1"), QStringLiteral("Entregamos em toda a cidade"));
            escolhe(arquivo(QStringLiteral("logo.png"), pngLogo(QStringLiteral("SOL"))));
            f.btnSelLogo[0]->click();
            // Leaving the current cell closes its editor, so the picture shows the values and not
            // an open editor.
            f.Grid->setCurrentIndex(QModelIndex());
            QApplication::processEvents();
            EXPECT_TRUE(f.grab().save(QDir(pasta).filePath(QStringLiteral("template-parameters.png"))));
        }
        // Without a picture the city's editor is still open at this point, so F2 has to take in
        // the typed text before it saves and closes.
        QTest::keyClick(f.Grid, Qt::Key_F2);
    });
    EXPECT_TRUE(TFrmGMParam::Editar(campos));
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Cidade FROM Config")).toString(), "Ouro Preto");

    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        auto &f = dynamic_cast<TFrmGMParam &>(d);
        EXPECT_EQ(f.MT().field(QStringLiteral("DocParam_Cidade")).asString(), "Ouro Preto");
        digita(f, QStringLiteral("DocParam_Cidade"), QStringLiteral("Mariana"));
        // The new city is still in its editor when the form is cancelled; the store must keep the
        // one saved by the first round.
        f.btnCancelar->click();
    });
    EXPECT_FALSE(TFrmGMParam::Editar(campos));
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Cidade FROM Config")).toString(), "Ouro Preto");
}

TEST_P(GMParam, AsAPageItLeavesItsKeysToTheHostAndSavesWhenTheHostAsks) {
    QWidget janela;
    auto *pagina = new QWidget(&janela);
    auto *f = new TFrmGMParam;
    // The form is created without a parent and gets one here. From then on it is deleted along
    // with the window, so the test does not delete it.
    f->Embute(pagina);
    f->VisCampos({QStringLiteral("DocParam_Site")});
    janela.resize(500, 300);
    janela.show();
    QApplication::processEvents();
    EXPECT_EQ(f->parentWidget(), pagina);
    EXPECT_FALSE(f->isWindow());
    // The form's own buttons are hidden, as saving is up to the host.
    EXPECT_FALSE(f->panBotoes->isVisible());
    digita(*f, QStringLiteral("DocParam_Site"), QStringLiteral("padariasol.com.br"));
    // On its own the form would react to these keys. As a page it must neither close nor save, and
    // the typed text must still be there for the Save below.
    QTest::keyClick(f->Grid, Qt::Key_Escape);
    QTest::keyClick(f->Grid, Qt::Key_F2);
    EXPECT_TRUE(f->isVisible());
    // The column being NULL shows that F2 wrote nothing; the value arrives with the call to Save
    // that follows.
    EXPECT_TRUE(valor(QStringLiteral("SELECT DocParam_Site FROM Config")).isNull());
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(valor(QStringLiteral("SELECT DocParam_Site FROM Config")).toString(), "padariasol.com.br");
}

INSTANTIATE_TEST_SUITE_P(Backends, GMParam, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
