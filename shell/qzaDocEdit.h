#pragma once
// The template picker of the option pages: shows the chosen template's name and opens the template manager
// from its drop-down button. The page sets Tipo once, writes IDDoc from its stored option, reads it back when
// it saves and marks itself changed on OnAlterou.
#include <cstdint>
#include <functional>

#include <QLineEdit>

class TqzDocEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TqzDocEdit(QWidget *parent = nullptr);

    std::uint8_t Tipo() const { return FTipo; }
    void SetTipo(std::uint8_t aTipo) { FTipo = aTipo; }
    const QString &IDDoc() const { return FIDDoc; }
    // An id that names no template leaves the edit and its id empty.
    void SetIDDoc(const QString &aValue);
    // Raised after the user picked a different template.
    std::function<void(TqzDocEdit *aSender)> OnAlterou;

    // The button's click: the template manager in pick mode.
    void ClicaBotao();

private:
    std::uint8_t FTipo = 0;
    QString FIDDoc;
};
