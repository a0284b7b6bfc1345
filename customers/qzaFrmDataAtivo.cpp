/*
 * Turns the user's choice of a period into one date. Four rows offer days, months, years or a
 * fixed date, each with its own button, and pressing one calls Escolhe with that row's mode.
 * Escolhe has Calcula work out the date, keeps it in FData and accepts the dialog. ObtemData runs
 * the dialog and hands FData to the caller.
 */
#include "customers/qzaFrmDataAtivo.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

TFrmDataAtivo::TFrmDataAtivo(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmDataAtivo"));
    auto *lay = new QGridLayout(this);
    imgIcone = new QLabel(this);
    lay->addWidget(imgIcone, 0, 0, 2, 1);
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    lbTitulo->setFont(f);
    lay->addWidget(lbTitulo, 0, 1, 1, 3);
    const auto numero = [this](const char *nome, int padrao, int passo) {
        auto *e = new QSpinBox(this);
        e->setObjectName(QString::fromLatin1(nome));
        // The minimum of 1 puts a counted date at least one unit before today. The range is set
        // before the value because QSpinBox clamps a value to the range in force, 0 to 99 by
        // default.
        e->setRange(1, 36500);
        e->setSingleStep(passo);
        e->setValue(padrao);
        return e;
    };
    const auto ok = [this](const char *nome) {
        auto *b = new QPushButton(QStringLiteral("Ok"), this);
        b->setObjectName(QString::fromLatin1(nome));
        // A QDialog makes its push buttons auto-default, so Enter in one row's field could
        // otherwise press the button of another row.
        b->setAutoDefault(false);
        return b;
    };
    edDias = numero("edDias", 30, 30);
    edMeses = numero("edMeses", 1, 1);
    edAnos = numero("edAnos", 1, 1);
    edDesde = new QDateEdit(QDate::currentDate(), this);
    edDesde->setObjectName(QStringLiteral("edDesde"));
    edDesde->setCalendarPopup(true);
    edDesde->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnOkDias = ok("btnOkDias");
    btnOkMeses = ok("btnOkMeses");
    btnOkAnos = ok("btnOkAnos");
    btnOkDesde = ok("btnOkDesde");
    // One entry per row, top to bottom. The empty unit marks the date row, whose caption goes
    // before the field instead of a unit after it.
    const struct {
        QWidget *campo;
        const char *unidade;
        QPushButton *botao;
    } linhas[] = {{edDias, "dias", btnOkDias},
                  {edMeses, "meses", btnOkMeses},
                  {edAnos, "anos", btnOkAnos},
                  {edDesde, "", btnOkDesde}};
    // Row 0 holds the title, so the choices take rows 1 to 4 and r ends at 5, the row of the
    // cancel button.
    int r = 1;
    for (const auto &l : linhas) {
        if (l.campo == edDesde) lay->addWidget(new QLabel(QStringLiteral("Desde"), this), r, 1);
        lay->addWidget(l.campo, r, l.campo == edDesde ? 2 : 1);
        if (*l.unidade) lay->addWidget(new QLabel(QString::fromLatin1(l.unidade), this), r, 2);
        lay->addWidget(l.botao, r, 3);
        ++r;
    }
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    lay->addWidget(btnCancelar, r, 3);
    connect(btnOkDias, &QPushButton::clicked, this, [this] { Escolhe(mDias); });
    connect(btnOkMeses, &QPushButton::clicked, this, [this] { Escolhe(mMeses); });
    connect(btnOkAnos, &QPushButton::clicked, this, [this] { Escolhe(mAnos); });
    connect(btnOkDesde, &QPushButton::clicked, this, [this] { Escolhe(mDesde); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes today's date as an argument, so the result depends on nothing but its inputs. From
// 15/03/2024, 30 days back gives 14/02/2024; from 29/02/2024, one year back gives 28/02/2023. With
// mDesde, aN is ignored.
QDate TFrmDataAtivo::Calcula(Modo aModo, int aN, const QDate &aHoje, const QDate &aDesde) {
    // QDate clamps the day to the length of the month it lands on (31 March - 1 month: end of February).
    switch (aModo) {
    case mDias:
        return aHoje.addDays(-aN);
    case mMeses:
        return aHoje.addMonths(-aN);
    case mAnos:
        return aHoje.addYears(-aN);
    case mDesde:
        break;
    }
    return aDesde;
}

void TFrmDataAtivo::Escolhe(Modo aModo) {
    // For mDesde this picks up the number of years, which Calcula does not use. Today is read when
    // the button is pressed, not when the dialog was built.
    const int n = aModo == mDias ? edDias->value() : aModo == mMeses ? edMeses->value() : edAnos->value();
    FData = Calcula(aModo, n, QDate::currentDate(), edDesde->date());
    accept();
}

bool TFrmDataAtivo::ObtemData(qz::DateTime &aData, const QString &aCaption, const QString &aTit,
                              int aImageIndex) {
    TFrmDataAtivo f;
    f.setWindowTitle(aCaption);
    f.lbTitulo->setText(aTit);
    const int tam = f.style()->pixelMetric(QStyle::PM_LargeIconSize);
    f.imgIcone->setPixmap(
        f.style()
            ->standardIcon(aImageIndex == 1 ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton)
            .pixmap(tam, tam));
    // FData is a null QDate until Escolhe sets it. On a cancel or an invalid date, aData is left
    // untouched.
    if (!f.runModal() || !f.FData.isValid()) return false;
    aData = qz::DateTime::fromDate(f.FData);
    return true;
}
