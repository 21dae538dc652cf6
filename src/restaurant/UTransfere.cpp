/*
 * Drives the small dialog that moves chosen order lines from one table to another. Abre turns away
 * an empty selection, then fills in the source table and the line list and runs the dialog.
 * BitBtn1Click compares the two tables, checks the source and hands the move to TMesaController.
 * The table map and the order screen are touched only after that move has succeeded, so a refusal
 * or an error leaves both as they were.
 */
#include "UTransfere.h"

#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MesaController.h"
#include "Relogio.h"
#include "UAdicionaItem.h"
#include "UMesas.h"
#include "UTouch.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace Transferencia {

void FechaTelaPedido()
{
    // The setting alone picks the screen: with "SIM" and no FrmTouch open nothing is ticked, and
    // FrmAdicionaItem is not tried instead.
    if (gRetTOUCH == QLatin1String("SIM")) {
        if (FrmTouch)
            FrmTouch->CheckBox1->setChecked(true);
    } else if (FrmAdicionaItem) {
        FrmAdicionaItem->CheckBox1->setChecked(true);
    }
}

QString HoraAtual() { return FormatDateTime(QStringLiteral("hh:nn:ss"), Agora()); }

bool TEnterTab::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // The Tab is sent to the same field and passes through this filter again; its key no
            // longer matches, so it goes on to the normal focus handling. Returning true then
            // swallows the Enter itself.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(Objeto, &tab);
            return true;
        }
    }
    return QObject::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

}  // namespace Transferencia

TFrmTransfere::TFrmTransfere(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmTransfere"));
    setWindowTitle(QStringLiteral("Transfere Mesa"));
    setFixedSize(264, 148);
    edtMesa1 = new QSpinBox(this);
    edtMesa1->setObjectName(QStringLiteral("edtMesa1"));
    edtMesa2 = new QSpinBox(this);
    edtMesa2->setObjectName(QStringLiteral("edtMesa2"));
    auto* enter = new Transferencia::TEnterTab(this);
    for (QSpinBox* c : {edtMesa1, edtMesa2}) {
        // The range must be set before any value: a spin box starts at 0 to 99 and setValue
        // clamps, so table 250 would become 99.
        c->setRange(1, 1000);
        c->installEventFilter(enter);
    }
    edtMesa1->setValue(1);
    edtMesa2->setValue(2);
    BitBtn1 = new QPushButton(QStringLiteral("Concluir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn5 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    // Push buttons in a QDialog are auto-default, which would let an Enter in a field press one of
    // them.
    for (QPushButton* b : {BitBtn1, BitBtn5})
        b->setAutoDefault(false);
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Da Mesa"), this), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Para Mesa"), this), 0, 1);
    l->addWidget(edtMesa1, 1, 0);
    l->addWidget(edtMesa2, 1, 1);
    l->addWidget(BitBtn1, 2, 0);
    l->addWidget(BitBtn5, 2, 1);
    Liga(BitBtn1, &QPushButton::clicked, this, &TFrmTransfere::BitBtn1Click);
    Liga(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTransfere::Abre(QWidget* Pai, int Mesa, const QList<int>& Selecionados)
{
    if (Selecionados.isEmpty()) {
        Dialogs::Mensagem(QStringLiteral("Selecione Pelo Menos um Item Para Ser Transferido..."), Dialogs::TituloAviso,
                          Dialogs::icAviso);
        return;
    }
    TFrmTransfere transfere(Pai);
    transfere.edtMesa1->setValue(Mesa);
    transfere.Itens = Selecionados;
    Dialogs::Executa(transfere);
}

void TFrmTransfere::BitBtn1Click()
{
    const int origem = edtMesa1->value(), destino = edtMesa2->value();
    if (destino == origem) {
        Dialogs::Mensagem(QStringLiteral("Informe a Mesa de destino."), Dialogs::TituloAviso, Dialogs::icAviso);
        return;
    }
    if (!TFrmMesas::RetornaControle(origem)) {
        // A table being charged, or sold, at a till: said with that till.
        QString fora;
        // A failure of this query only costs the more precise reason: fora stays empty and the
        // general message is shown.
        try {
            fora = TMesaController::MesaFechadaFora(origem, Itens);
        } catch (const std::exception&) {
        }
        if (!fora.isEmpty())
            Dialogs::Mensagem(fora, Dialogs::TituloAviso, Dialogs::icAviso);
        else
            Dialogs::Mensagem(QStringLiteral("Mesa ") + QString::number(origem) + QStringLiteral(" não existe movimento"),
                              Dialogs::TituloInformacao, Dialogs::icInformacao);
        return;
    }
    // Every selected line moves, or none.
    QString recusa;
    try {
        recusa = TMesaController::Transfere(origem, destino, Itens);
    } catch (const std::exception&) {
        // After an error the dialog stays open with its tables, so the operator can try again; a
        // refusal, below, closes it.
        Dialogs::Mensagem(QStringLiteral("Os dados não puderam ser gravados\nse o erro persistir entre em contato com o "
                                         "desenvolvedor"),
                          QStringLiteral("Aviso do sistema..."), Dialogs::icInformacao);
        return;
    }
    if (!recusa.isEmpty()) {
        Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icAviso);
        reject();
        return;
    }
    if (FrmMesas) {
        // Both values are read before ZeraMesa touches the source's place. With 30.00 on the
        // source and 20.00 on the destination, the destination is redrawn with 50.00. Source 99 is
        // zeroed on the map, source 100 is not.
        const Currency total = FrmMesas->RetornaValorMesa(origem) + FrmMesas->RetornaValorMesa(destino);
        if (origem < 100)
            FrmMesas->ZeraMesa(origem);
        FrmMesas->Preenc(destino, Transferencia::HoraAtual(), total);
    }
    Transferencia::FechaTelaPedido();
    accept();
}
