/*
 * Small chooser with three actions, reached by its buttons or by the keys 1 to 3, which click
 * those same buttons so that both ways run the same code. Product search runs on top of the
 * chooser, while customer and seller identification are handed to the sale screen FCaixa once the
 * chooser has been accepted.
 */
#include "ULocaliza.h"

#include "Dialogs.h"
#include "Globais.h"
#include "UCaixa.h"
#include "UImportaProduto.h"
#include "EntradaQt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFLocaliza::TFLocaliza(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FLocaliza"));
    setWindowTitle(QStringLiteral("Localiza - Teclado Reduzido"));
    setFixedSize(282, 128);
    btnProdutos = new QPushButton(QStringLiteral("  1 - Pesquisa Produtos"), this);
    btnClientes = new QPushButton(QStringLiteral("  2 - Identifica Clientes"), this);
    btnVendedor = new QPushButton(QStringLiteral("  3 - Identifica Vendedor"), this);
    Liga(btnProdutos, &QPushButton::clicked, this, &TFLocaliza::PesquisaProdutos);
    Liga(btnClientes, &QPushButton::clicked, this, &TFLocaliza::IdentificaClientes);
    Liga(btnVendedor, &QPushButton::clicked, this, &TFLocaliza::IdentificaVendedor);
    auto* l = new QVBoxLayout(this);
    l->addWidget(btnProdutos);
    l->addWidget(btnClientes);
    l->addWidget(btnVendedor);
}

void TFLocaliza::PesquisaProdutos()
{
    {
        TFImportaProduto localiza(this);
        Dialogs::Executa(localiza);
    }
    // In state 1 a code left in the sale screen's field is sold at once. accept() runs before
    // IniciaVendaDeItens so that the chooser is already hidden when the sale starts; in other
    // states the code just stays in the field.
    if (FCaixa && gEstadoTerminal == 1 && !FCaixa->editCodigo->text().trimmed().isEmpty()) {
        FCaixa->editCodigo->setFocus();
        accept();
        FCaixa->IniciaVendaDeItens();
        return;
    }
    accept();
}

// The chooser's customer and seller entries are the sale screen's own (F1 without the
// look-up of the query-only state, and the seller entry).
void TFLocaliza::IdentificaClientes()
{
    accept();
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (FCaixa)
        FCaixa->IdentificaCliente();
}

void TFLocaliza::IdentificaVendedor()
{
    accept();
    if (FCaixa)
        FCaixa->IdentificaVendedor();
}

void TFLocaliza::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_1:
        btnProdutos->click();
        return;
    case Qt::Key_2:
        btnClientes->click();
        return;
    case Qt::Key_3:
        btnVendedor->click();
        return;
    case Qt::Key_F12:
        reject();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    // Exceptions end here, since they must not travel through Qt's event dispatch.
    FalhaNaEntrada();
}
