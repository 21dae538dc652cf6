/*
 * Lists the unpaid accounts of one customer and passes the payment on to the cash screen. Pesquisa
 * runs the query for the code in editCodigo and relabels the result; the grid shows it directly
 * because its model is the data module's own cdsQuitacao. Quita holds no payment logic and calls
 * FCaixa. While the dialog lives, the global F_Quitacao points to it, which is how code outside
 * reaches its fields.
 */
#include "UQuitacao.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UImportaCliente.h"
#include "EntradaQt.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// An empty result stands for a picture that is not on disk; callers test for it and keep the plain
// look.
QString Imagem(const char* Caminho)
{
    const QString arquivo = CaminhoLocal(QString::fromLatin1(Caminho));
    return QFileInfo::exists(arquivo) ? arquivo : QString();
}

}  // namespace

TF_Quitacao::TF_Quitacao(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("F_Quitacao"));
    setWindowTitle(QStringLiteral("Quitação"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(769, 424);
    F_Quitacao = this;
    if (const QString fundo = Imagem("imgLayout\\Telas\\paf\\internas\\UQuitacao.jpg"); !fundo.isEmpty()) {
        QPalette p = palette();
        // scaled() stretches without keeping proportions, and size() is already 769 x 424 here
        // because setFixedSize ran first.
        p.setBrush(QPalette::Window, QPixmap(fundo).scaled(size()));
        setPalette(p);
        setAutoFillBackground(true);
    }
    if (const QString icone = Imagem("imgLayout\\Telas\\icons\\iconQuitacao.png"); !icone.isEmpty())
        setWindowIcon(QIcon(icone));
    editCodigo = new QLineEdit(this);
    editCodigo->setAlignment(Qt::AlignRight);
    editCodigo->setFrame(false);
    lblCliente = new QLabel(this);
    lblEndereco = new QLabel(this);
    btnPesquisa = new QPushButton(this);
    Grade = new QTableView(this);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not own this model: its rows and changed headers outlive the dialog.
    Grade->setModel(FDataModule->cdsQuitacao);
    lblTotal = new QLabel(this);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editValorRecebido = new QLineEdit(this);
    editValorRecebido->setAlignment(Qt::AlignRight);
    btnQuita = new QPushButton(this);
    btnLocalizaCliente = new QPushButton(QStringLiteral("Localizar Cliente (F1)"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (const auto& [botao, imagem] : {std::pair{btnLocalizaCliente, "imgLayout\\Telas\\icons\\F1.png"},
                                        std::pair{btnSair, "imgLayout\\Telas\\icons\\ESC.png"}})
        if (const QString arquivo = Imagem(imagem); !arquivo.isEmpty()) {
            botao->setIcon(QIcon(arquivo));
            botao->setText(QString());
        }
    Liga(btnPesquisa, &QPushButton::clicked, this, &TF_Quitacao::Pesquisa);
    Liga(btnQuita, &QPushButton::clicked, this, &TF_Quitacao::Quita);
    Liga(btnLocalizaCliente, &QPushButton::clicked, this, &TF_Quitacao::LocalizaCliente);
    Liga(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Codigo"), this), 0, 0);
    g->addWidget(editCodigo, 0, 1);
    g->addWidget(btnPesquisa, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 1, 0);
    g->addWidget(lblCliente, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Endereço"), this), 2, 0);
    g->addWidget(lblEndereco, 2, 1, 1, 2);
    g->addWidget(Grade, 3, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Total:"), this), 4, 0);
    g->addWidget(lblTotal, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor Recebido"), this), 5, 0);
    g->addWidget(editValorRecebido, 5, 1);
    g->addWidget(btnQuita, 5, 2);
    g->addWidget(btnLocalizaCliente, 6, 0);
    g->addWidget(btnSair, 6, 2);
}

TF_Quitacao::~TF_Quitacao()
{
    // Cleared only when it still points here, so a later instance that registered itself is not
    // lost.
    if (F_Quitacao == this)
        F_Quitacao = nullptr;
}

void TF_Quitacao::LocalizaCliente()
{
    // Set before the lookup is built, since the mode travels in a global and not as an argument.
    gOrigemLocalizaCliente = QStringLiteral("QT");
    TFImportaCliente localiza(this);
    Dialogs::Executa(localiza);
}

void TF_Quitacao::Pesquisa()
{
    // The two placeholders take the values of the next call in order: "N" for quitado, then the
    // typed code for codclie. Equal due dates fall back on id, which keeps the order stable.
    FDataModule->sqlQuitacao = QStringLiteral(
        "select id, codclie, compra, vencimento, valor, quitado, valorQ, operador, dataq from quitacao "
        "where quitado = ? and codclie = ? order by vencimento, id");
    FDataModule->sqlQuitacaoAbre(QStringLiteral("N"), editCodigo->text());
    QStandardItemModel* m = FDataModule->cdsQuitacao;
    const QStringList titulos{QStringLiteral("Compra em"), QStringLiteral("Vencimento em"), QStringLiteral("Valor"),
                              QStringLiteral("Abatimento"), QStringLiteral("Total a Pagar")};
    const QStringList campos{QStringLiteral("compra"), QStringLiteral("vencimento"), QStringLiteral("valor"),
                             QStringLiteral("valorq"), QStringLiteral("totallinha")};
    // Columns are matched by field name in lower case, not by position: vencimento finds index 1
    // and becomes "Vencimento em", while id finds -1 and is hidden. The headers must therefore
    // hold field names whenever this loop starts.
    for (int c = 0; c < m->columnCount(); ++c) {
        const int i = campos.indexOf(m->headerData(c, Qt::Horizontal).toString().toLower());
        Grade->setColumnHidden(c, i < 0);
        if (i >= 0)
            m->setHeaderData(c, Qt::Horizontal, titulos[i]);
    }
    // No rows gives a blank total instead of a formatted zero.
    lblTotal->setText(m->rowCount() == 0 ? QString() : FormatCurr(QStringLiteral("#,##0.00"), FDataModule->TotalP));
}

void TF_Quitacao::Quita()
{
    if (FCaixa)
        FCaixa->Quita();
}
