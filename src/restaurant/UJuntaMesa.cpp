/*
 * Merges tables: the text of edtMesas is cut into source numbers and each is handed to
 * TMesaController::Junta with the destination. The work happens in Button1Click, first the checks
 * that stop before a table is moved, then one pass over the sources, where a table that fails does
 * not hold back the next. If FrmMesas exists, its places are updated along the way. The dialog
 * closes itself only if at least one table moved.
 */
#include "UJuntaMesa.h"

#include "Dialogs.h"
#include "Globais.h"
#include "MesaController.h"
#include "UMesas.h"
#include "UTransfere.h"
#include "EntradaQt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A whole table number from 1 to 1000 of a text; 0 otherwise.
int NumeroMesa(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 1000 ? n : 0;
}

}  // namespace

TFrmJuntarMesas::TFrmJuntarMesas(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmJuntarMesas"));
    setWindowTitle(QStringLiteral("Juntar Mesas"));
    setFixedSize(338, 139);
    edtMesas = new QLineEdit(this);
    edtMesas->setObjectName(QStringLiteral("edtMesas"));
    edtPara = new QLineEdit(this);
    edtPara->setObjectName(QStringLiteral("edtPara"));
    Button1 = new QPushButton(QStringLiteral("Juntar Mesas"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Keeps QDialog from taking it as the default button, which Enter in a field could press.
    Button1->setAutoDefault(false);
    edtMesa1 = new QSpinBox(this);
    edtMesa1->setObjectName(QStringLiteral("edtMesa1"));
    edtMesa2 = new QSpinBox(this);
    edtMesa2->setObjectName(QStringLiteral("edtMesa2"));
    for (QSpinBox* c : {edtMesa1, edtMesa2}) {
        // QSpinBox stops at 99 by default; without this range table 150 would be held as 99.
        c->setRange(0, 1000);
        c->hide();
    }
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Informe as Mesas Separadas por '/'"), this));
    l->addWidget(edtMesas);
    l->addWidget(new QLabel(QStringLiteral("Para a Mesa:"), this));
    l->addWidget(edtPara);
    l->addWidget(Button1);
    auto* enter = new Transferencia::TEnterTab(this);
    for (QWidget* w : {static_cast<QWidget*>(edtMesas), static_cast<QWidget*>(edtPara)})
        w->installEventFilter(enter);
    Liga(Button1, &QPushButton::clicked, this, &TFrmJuntarMesas::Button1Click);
    edtMesas->setFocus();
}

void TFrmJuntarMesas::Button1Click()
{
    QStringList lista = edtMesas->text().split(u'/');
    for (QString& m : lista)
        m = m.trimmed();
    // A null QString equals an empty one, so blank pieces go too: "5/ 7//" leaves 5 and 7.
    lista.removeAll(QString());
    if (lista.isEmpty()) {
        Dialogs::Mensagem(QStringLiteral("Favor Informar mais que 1 (Uma) Mesa separado por \"/\" para efetuar a Junção"),
                          Dialogs::TituloAviso, Dialogs::icAviso);
        return;
    }
    // The destination is a table of its own, not one of those merged into it.
    const int destino = NumeroMesa(edtPara->text());
    bool destinoNaLista = false;
    // A piece that is no number reads as 0 here, which can match only a destination of 0, refused
    // anyway.
    for (const QString& m : std::as_const(lista))
        destinoNaLista = destinoNaLista || m.toInt() == destino;
    if (destino == 0 || destinoNaLista) {
        Dialogs::Mensagem(QStringLiteral("Informe a Mesa de destino."), Dialogs::TituloAviso, Dialogs::icAviso);
        return;
    }
    const QString hora = Transferencia::HoraAtual();
    Currency total;
    bool moveu = false;
    edtMesa2->setValue(destino);
    for (const QString& m : std::as_const(lista)) {
        bool ok = false;
        const int origem = m.toInt(&ok);
        if (!ok || origem < 1 || origem > 1000)
            continue;
        edtMesa1->setValue(origem);
        // Each table moves whole, or not at all.
        QString recusa;
        try {
            recusa = TMesaController::Junta(origem, destino);
        } catch (const std::exception&) {
            // The failed table keeps its place on the map untouched, and the loop goes on.
            continue;
        }
        if (!recusa.isEmpty()) {
            Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icAviso);
            continue;
        }
        moveu = true;
        if (!FrmMesas)
            continue;
        // Read before ZeraMesa, which sets the value to zero. A table above 80 has no place and
        // adds zero.
        total += FrmMesas->RetornaValorMesa(origem);
        if (origem < 100)
            FrmMesas->ZeraMesa(origem);
        FrmMesas->Preenc(destino, hora, total);
    }
    // With nothing moved the dialog stays open with its fields as typed.
    if (!moveu)
        return;
    Transferencia::FechaTelaPedido();
    accept();
}
