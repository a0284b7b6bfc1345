// The two period dialogs: the list frames' (dates and times) and the XML exports' (dates and the cancelled
// check box).
#include "widgets/DialogDriver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/widgets/PeriodCommands.h"
#include "shell/qzaFrmPeriodo.h"
#include "shell/ufmFrmPeriodo.h"

using qz::DateTime;
using qz::test::DialogDriver;
using qz::test::pressKey;
using qz::widgets::BaseDialog;
using qz::widgets::PeriodCommands;

namespace {
// With the time left out the result is midnight, so adding PeriodCommands::EndOfDay to it lands on
// the last millisecond of the same day.
DateTime atPeriodo(int y, int m, int d, int h = 0, int n = 0) {
    return DateTime::encode(y, m, d, h, n);
}
} // namespace

TEST(FramePeriodDialogTest, OkTakesDateAndTimeFromTheEditsCancelKeepsThePeriod) {
    DateTime start = atPeriodo(2024, 5, 2), end = atPeriodo(2024, 5, 2).addDays(PeriodCommands::EndOfDay);
    {
        // The driver has to exist before ObtemPeriodo is called: that call returns only once the
        // dialog is closed, and the callback is what closes it.
        DialogDriver driver([](BaseDialog &d) {
            auto &p = static_cast<ufmFrmPeriodo::TFrmPeriodo &>(d);
            EXPECT_EQ(p.edInicio->date(), QDate(2024, 5, 2));
            EXPECT_EQ(p.edFimH->time().hour(), 23);
            // Only the start time is edited. The end must therefore come back as 23:59:59.999,
            // seconds and milliseconds included.
            p.edInicioH->setTime(QTime(10, 30));
            p.btnOk->click();
        });
        EXPECT_TRUE(ufmFrmPeriodo::TFrmPeriodo::ObtemPeriodo(start, end));
        EXPECT_EQ(start.toQDateTime(), QDateTime(QDate(2024, 5, 2), QTime(10, 30)));
        // The end of the day stays on its day.
        EXPECT_EQ(end.toQDateTime(), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59, 999)));
    }
    {
        DialogDriver driver([](BaseDialog &d) {
            // The date is changed before Escape so that the unchanged start below proves the edit
            // was dropped.
            static_cast<ufmFrmPeriodo::TFrmPeriodo &>(d).edInicio->setDate(QDate(2020, 1, 1));
            pressKey(d, Qt::Key_Escape);
        });
        EXPECT_FALSE(ufmFrmPeriodo::TFrmPeriodo::ObtemPeriodo(start, end));
        EXPECT_EQ(start.date(), QDate(2024, 5, 2));
    }
}

TEST(XmlPeriodDialogTest, ValidatesInOrderAndFocusesTheField) {
    qzaFrmPeriodo::TFrmPeriodo d;
    struct Case {
        QDate start, end;
        const char *message;
        QWidget *field;
    };
    // Rows are ordered by the rule they hit. In the first, the start is before 1980 and the end is
    // before both 1980 and the start, yet only the start message may come. In the second, the end
    // is also before the start, but its own lower limit is reported first. The last two fix the
    // accepted edges: equal dates, and 1 January 1980 itself.
    const Case cases[] = {
        {QDate(1979, 12, 31), QDate(1979, 12, 1), "É necessário informar uma data inicial", d.edInicio},
        {QDate(1980, 1, 1), QDate(1979, 12, 31), "É necessário informar a data final", d.edFim},
        {QDate(2024, 5, 3), QDate(2024, 5, 2), "A data final deve ser maior ou igual a data inicial",
         d.edInicio},
        {QDate(2024, 5, 2), QDate(2024, 5, 2), "", nullptr},
        {QDate(1980, 1, 1), QDate(2024, 5, 2), "", nullptr},
    };
    for (const Case &c : cases) {
        d.edInicio->setDate(c.start);
        d.edFim->setDate(c.end);
        // Starts as a non-null widget, so the nullptr expected for the valid rows shows that
        // validate() clears the field rather than leaving it as it was.
        QWidget *field = d.btnOk;
        EXPECT_EQ(d.validate(&field), QString::fromUtf8(c.message));
        EXPECT_EQ(field, c.field);
    }
}

TEST(XmlPeriodDialogTest, RefusedOkKeepsTheDialogOpenAndTheSettingFollowsTheCheckBox) {
    std::vector<QString> reads;
    std::vector<std::pair<QString, bool>> writes;
    qzaFrmPeriodo::TFrmPeriodo::setFormSettings({
        [&](const QString &name, bool def) {
            reads.push_back(name);
            // Yields false whatever default the dialog passes, so the box seen unchecked below
            // agrees with the stored setting.
            return def && false; // stored: unchecked
        },
        [&](const QString &name, bool v) { writes.emplace_back(name, v); },
    });
    qz::test::RecordingAnswerer boxes;
    // The start lies one day before the earliest accepted date, so the first click on OK is
    // refused.
    DateTime start = atPeriodo(1979, 12, 31), end = atPeriodo(2024, 5, 2);
    bool cancelled = true;
    {
        DialogDriver driver([&](BaseDialog &d) {
            auto &p = static_cast<qzaFrmPeriodo::TFrmPeriodo &>(d);
            EXPECT_EQ(p.windowTitle(), "Exportar NF-e");
            EXPECT_FALSE(p.cbCanceladas->isChecked());
            p.btnOk->click();
            EXPECT_TRUE(p.isVisible()); // refused: still open
            // Mends the only invalid value; F2 then confirms the dialog as the OK button would,
            // and ObtemPeriodo returns true.
            p.edInicio->setDate(QDate(2024, 5, 1));
            p.cbCanceladas->setChecked(true);
            pressKey(p, Qt::Key_F2);
        });
        EXPECT_TRUE(qzaFrmPeriodo::TFrmPeriodo::ObtemPeriodo(start, end, "Exportar NF-e", "NFE", cancelled));
    }
    // OK was tried twice but only the first try raised a message. The size is asserted because the
    // next line indexes the list.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "É necessário informar uma data inicial");
    EXPECT_EQ(start.toQDateTime(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_TRUE(cancelled);
    // The setting's name is the document key with a suffix: "NFE" gives "NFE_expcanc". One read
    // and one write in all mean that the refused OK stored nothing.
    EXPECT_EQ(reads, std::vector<QString>{"NFE_expcanc"});
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (std::pair<QString, bool>{"NFE_expcanc", true}));

    // Without a document key the check box is hidden and no setting is touched.
    {
        // The period left by the first run, 1 to 2 May 2024, is already valid, so a single click
        // closes the dialog. The empty title gives way to the default one.
        DialogDriver driver([](BaseDialog &d) {
            auto &p = static_cast<qzaFrmPeriodo::TFrmPeriodo &>(d);
            EXPECT_EQ(p.windowTitle(), "Exportar XML's");
            EXPECT_TRUE(p.cbCanceladas->isHidden());
            p.btnOk->click();
        });
        EXPECT_TRUE(qzaFrmPeriodo::TFrmPeriodo::ObtemPeriodo(start, end, "", "", cancelled));
    }
    // Both counts still stand at one, from the first run.
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(writes.size(), 1u);
    // The functions set above hold references to the local vectors, so they are replaced before
    // those go out of scope.
    qzaFrmPeriodo::TFrmPeriodo::setFormSettings({});
}
