/*
 * Asks for a CPF and, when donation is switched on, an entity to donate to, and hands the answers
 * to the rest of the program through gCPFTroco, gEntidadeDoacaoNome and gEntidadeDoacaoCNPJ.
 * FormShow empties all three at each show, so an earlier answer does not carry over. Doar opens or
 * closes the entity list, and Confirmar checks the input, fills the globals and accepts. Both
 * accept and reject end in done, which makes the last adjustment to gCPFTroco.
 */
#include "UFormCPF.h"

#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "EntradaQt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

TFormCPF::TFormCPF(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormCPF"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector names the dialog class, so the white background is not applied to the child
    // widgets as a rule of their own.
    setStyleSheet(QStringLiteral("TFormCPF { background: white; }"));
    setFixedSize(447, 136);
    eCPF = new QLineEdit(this);
    eCPF->setObjectName(QStringLiteral("eCPF"));
    // The underscore marks unfilled places; text() leaves them out but keeps the dots and the
    // dash.
    eCPF->setInputMask(QStringLiteral("999.999.999-99;_"));
    eCPF->setAlignment(Qt::AlignCenter);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnDoar = new QPushButton(QStringLiteral("DOAR"), this);
    Liga(btnConfirmar, &QPushButton::clicked, this, &TFormCPF::Confirmar);
    Liga(btnCancelar, &QPushButton::clicked, this, &TFormCPF::Cancelar);
    Liga(btnDoar, &QPushButton::clicked, this, &TFormCPF::Doar);
    pnlEntidade = new QWidget(this);
    GridEntidade = new QTableWidget(0, 2, pnlEntidade);
    GridEntidade->setHorizontalHeaderLabels({QStringLiteral("CNPJ"), QStringLiteral("RAZAO")});
    GridEntidade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEntidade->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* painel = new QVBoxLayout(pnlEntidade);
    painel->addWidget(new QLabel(QStringLiteral("Entidade:"), pnlEntidade));
    painel->addWidget(GridEntidade);
    pnlEntidade->hide();
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Digite o CPF:"), this), 0, 0);
    g->addWidget(eCPF, 0, 1, 1, 2);
    g->addWidget(btnConfirmar, 1, 0);
    g->addWidget(btnCancelar, 1, 1);
    g->addWidget(btnDoar, 1, 2);
    g->addWidget(pnlEntidade, 2, 0, 1, 3);
}

void TFormCPF::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

void TFormCPF::FormShow()
{
    gCPFTroco.clear();
    gEntidadeDoacaoNome.clear();
    gEntidadeDoacaoCNPJ.clear();
    eCPF->clear();
    eCPF->setFocus();
    // Stays empty if the query throws, so the donation button is shown only on a definite "S".
    QString doacao;
    try {
        doacao = Biblioteca::ConsultaTextoSQL("select DOACAO_CARTAO from ECF_CONFIGURACAO where ID = 1");
    } catch (...) {
    }
    btnDoar->setVisible(doacao == QLatin1String("S"));
}

void TFormCPF::Doar()
{
    // The height doubles as the open/closed state: 453 means the list is open. From the initial
    // 136 a first press gives 453, the next 155, the next 453 again. Changing the open height
    // means changing it both here and in the call below.
    if (height() == 453) {
        pnlEntidade->hide();
        setFixedHeight(155);
        GridEntidade->setRowCount(0);
        return;
    }
    setFixedHeight(453);
    GridEntidade->setRowCount(0);
    QSqlQuery q(ConsultaBanco::Local());
    if (q.exec(QStringLiteral("select CNPJ, RAZAO from ENTIDADE_DOACAO order by RAZAO"))) {
        while (q.next()) {
            const int linha = GridEntidade->rowCount();
            GridEntidade->insertRow(linha);
            GridEntidade->setItem(linha, 0, new QTableWidgetItem(q.value(0).toString()));
            GridEntidade->setItem(linha, 1, new QTableWidgetItem(q.value(1).toString()));
        }
    }
    if (GridEntidade->rowCount() > 0)
        GridEntidade->selectRow(0);
    pnlEntidade->show();
    GridEntidade->setFocus();
}

void TFormCPF::Confirmar()
{
    QString texto = eCPF->text();
    // An untouched field reads "..-", so the punctuation must go before the blank test can work.
    // It also leaves gCPFTroco with digits alone.
    for (QChar c : {u'-', u'.', u'/', u','})
        texto.remove(c);
    texto.remove(u'_');
    if (texto.trimmed().isEmpty()) {
        Dialogs::MostraMensagem(QStringLiteral("Digite um CPF!"));
        eCPF->setFocus();
        return;
    }
    if (texto.size() == 11) {
        if (!Biblioteca::ValidaCPF(texto)) {
            Dialogs::MostraMensagem(QStringLiteral("CPF Inválido!"));
            eCPF->setFocus();
            return;
        }
        gCPFTroco = texto;
    }
    // isVisibleTo asks whether the panel itself is hidden within the dialog, which is how
    // Confirmar knows that Doar opened the list.
    if (pnlEntidade->isVisibleTo(this)) {
        const int linha = GridEntidade->currentRow();
        // Without a current row the CNPJ stays empty, which leads to the message and avoids
        // reading a missing cell.
        const QString cnpj = linha >= 0 ? GridEntidade->item(linha, 0)->text() : QString();
        if (!cnpj.isEmpty()) {
            gEntidadeDoacaoNome = GridEntidade->item(linha, 1)->text();
            gEntidadeDoacaoCNPJ = cnpj;
        } else {
            Dialogs::MostraMensagem(QStringLiteral("Não existe entidade Cadastrada!"));
        }
    }
    accept();
}

void TFormCPF::Cancelar()
{
    gCPFTroco.clear();
    reject();
}

// Runs before QDialog::done hides the dialog and emits its signals, so whoever reacts to the close
// already sees gCPFTroco cleared when no digits were typed.
void TFormCPF::done(int Resultado)
try {
    if (Biblioteca::ApenasDigitos(eCPF->text()).isEmpty())
        gCPFTroco.clear();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}
