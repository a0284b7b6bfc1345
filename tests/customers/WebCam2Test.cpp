// The photo dialog on a PC without a camera: the notice and the file chooser at once, a BMP given back as a
// JPEG beside it, "Apagar" as "clear", and the files it refuses (too big, not a picture) with the dialog
// open.
#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryDir>

#include "customers/qzaFrmWebCam2.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/OpenDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

class WebCam2 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "this PC has a camera";
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        TOpenDialog::SetExecutor({});
        widgets::setMessageAnswerer({});
    }
    // The file chooser answers with aArq (empty: cancelled); how often it was asked.
    void escolhe(const QString &aArq) {
        TOpenDialog::SetExecutor([this, aArq](TOpenDialog &d) {
            ++escolhas;
            filtro = d.Filter;
            d.FileName = aArq;
            return !aArq.isEmpty();
        });
    }
    QString imagem(const char *nome, int lado, const char *formato) {
        const QString arq = pasta.filePath(QString::fromLatin1(nome));
        QImage img(lado, lado, QImage::Format_RGB32);
        img.fill(QColor(20, 120, 200));
        EXPECT_TRUE(img.save(arq, formato));
        return arq;
    }

    QTemporaryDir pasta;
    QStringList mensagens;
    int escolhas = 0;
    QString filtro;
};

TEST_F(WebCam2, WithoutACameraAChosenBmpComesBackAsAJpegBesideIt) {
    const QString bmp = imagem("foto.BMP", 40, "BMP");
    escolhe(bmp);
    bool aviso = false, semIniciar = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmWebCam2 *>(&d);
        ASSERT_NE(f, nullptr);
        aviso = f->barSemCam->isVisibleTo(f);
        semIniciar = !f->cmIniciar->isVisibleTo(f);
        // The chooser opens by itself once the dialog shows; a chosen file saves at once.
        QCoreApplication::processEvents();
    });
    const QString jpg = TFrmWebCam2::ObtemFoto(QString());
    EXPECT_TRUE(aviso);
    EXPECT_TRUE(semIniciar);
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(filtro, QStringLiteral("Imagens|*.jpeg;*.jpg;*.bmp"));
    EXPECT_EQ(jpg, pasta.filePath(QStringLiteral("foto.jpg")));
    EXPECT_EQ(QImageReader(jpg).format(), QByteArray("jpeg"));
}

TEST_F(WebCam2, ApagarGivesClearAndTheSamePhotoOrACancelGivesNothing) {
    const QString jpg = imagem("atual.jpg", 40, "JPEG");
    escolhe(QString());
    const auto dirige = [&](const char *botao) {
        BaseDialog::setDriver([botao](BaseDialog &d) {
            if (botao) d.findChild<QPushButton *>(QString::fromLatin1(botao))->click();
            d.findChild<QPushButton *>(QStringLiteral("cmSalvar"))->click();
        });
    };
    dirige("cmApagar");
    EXPECT_EQ(TFrmWebCam2::ObtemFoto(jpg), QStringLiteral("clear"));
    // Nothing changed: "Salvar" stays off and nothing comes back.
    dirige(nullptr);
    EXPECT_TRUE(TFrmWebCam2::ObtemFoto(jpg).isEmpty());
    // The chooser cancelled closes the dialog.
    BaseDialog::setDriver([](BaseDialog &) { QCoreApplication::processEvents(); });
    EXPECT_TRUE(TFrmWebCam2::ObtemFoto(jpg).isEmpty());
}

TEST_F(WebCam2, AFileOverTheLimitOrNotAPictureIsRefusedAndTheDialogStaysOpen) {
    QFile texto(pasta.filePath(QStringLiteral("nota.jpg")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é uma imagem");
    texto.close();
    struct Caso {
        QString arq;
        QString mensagem;
    };
    const Caso casos[] = {
        // 400 x 400 pixels of 24 bits: about 469 KB.
        {imagem("grande.bmp", 400, "BMP"),
         QStringLiteral(
             "O tamanho do arquivo de imagem não pode ser maior que  400KB.\rInsira uma imagem com "
             "tamanho adequado.")},
        {texto.fileName(), QStringLiteral("O arquivo escolhido não é uma imagem válida.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arq.toStdString());
        mensagens.clear();
        escolhe(c.arq);
        bool aberto = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            QCoreApplication::processEvents();
            aberto = d.isVisible();
            d.findChild<QPushButton *>(QStringLiteral("cmCancelar"))->click();
        });
        EXPECT_TRUE(TFrmWebCam2::ObtemFoto(QString()).isEmpty());
        EXPECT_TRUE(aberto);
        EXPECT_EQ(mensagens, QStringList{c.mensagem});
    }
    // 400 KB exactly is taken.
    QFile limite(pasta.filePath(QStringLiteral("limite.jpg")));
    QFile::copy(imagem("base.jpg", 40, "JPEG"), limite.fileName());
    ASSERT_TRUE(limite.open(QIODevice::Append));
    limite.write(QByteArray(int(400 * 1024 - limite.size()), '\0'));
    limite.close();
    ASSERT_EQ(limite.size(), 400 * 1024);
    escolhe(limite.fileName());
    BaseDialog::setDriver([](BaseDialog &) { QCoreApplication::processEvents(); });
    EXPECT_EQ(TFrmWebCam2::ObtemFoto(QString()), limite.fileName());
}

} // namespace
} // namespace qz::test
