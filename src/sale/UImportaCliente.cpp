/*
 * Searches customers by part of the name and hands the chosen one to the screen that asked.
 * Localiza fills the grid, Campo reads the current row as text, and Confirma copies those texts
 * into the customer identification, NF or NFC-e screen according to gOrigemLocalizaCliente, which
 * the caller must set before the dialog runs. The "QT" origin is served in done() instead, on the
 * way out of the dialog. The same column numbers index the query result, the grid and Campo, so
 * their orders have to change together.
 */
#include "UImportaCliente.h"

#include "UNotaFiscal.h"
#include "uNFCe.h"

#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "UQuitacao.h"
#include "JanelaVenda.h"
#include "UIdentificaCliente.h"
#include "EntradaQt.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

TFImportaCliente::TFImportaCliente(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FImportaCliente"));
    setWindowTitle(QStringLiteral("Localiza Cliente"));
    setFixedSize(798, 368);
    // The 14 columns follow the column enum and the select list in Localiza. ID and NOME appear
    // twice as labels because the second pair belongs to the situation, so cells are addressed by
    // the enum and not by label.
    GridPrincipal = new QTableWidget(0, 14, this);
    GridPrincipal->setObjectName(QStringLiteral("GridPrincipal"));
    GridPrincipal->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("ID_SITUACAO_CLIENTE"), QStringLiteral("NOME"), QStringLiteral("CPF_CNPJ"),
         QStringLiteral("RG"), QStringLiteral("ORGAO_RG"), QStringLiteral("INSCRICAO_ESTADUAL"),
         QStringLiteral("INSCRICAO_MUNICIPAL"), QStringLiteral("DATA_CADASTRO"), QStringLiteral("ID"), QStringLiteral("NOME"),
         QStringLiteral("LOGRADOURO"), QStringLiteral("NUMERO"), QStringLiteral("BAIRRO")});
    GridPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPrincipal->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPrincipal->setAlternatingRowColors(true);
    // The grid and the edit would otherwise handle some keys themselves or pass Enter on to the
    // dialog's default button.
    GridPrincipal->installEventFilter(this);
    EditLocaliza = new QLineEdit(this);
    EditLocaliza->setObjectName(QStringLiteral("EditLocaliza"));
    EditLocaliza->installEventFilter(this);
    JanelaVenda::Maiusculas(EditLocaliza);
    btnLocaliza = new QPushButton(QStringLiteral("F2 - Localiza"), this);
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnLocaliza, &QPushButton::clicked, this, [this] { Localiza(EditLocaliza->text()); });
    Liga(btnConfirma, &QPushButton::clicked, this, &TFImportaCliente::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(GridPrincipal, 0, 0, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Procura por:"), this), 1, 0);
    g->addWidget(EditLocaliza, 1, 1);
    g->addWidget(btnLocaliza, 1, 2);
    g->addWidget(btnConfirma, 1, 3);
    g->addWidget(btnCancela, 1, 4);
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconCliente.png"));
    if (QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));
    JanelaVenda::AplicaCorJanelasInternas(*this);
}

// Typing, F2 and the button all lead here. The old rows are removed only after the statement has
// run, so a failure leaves the previous list usable. An empty Texto gives the pattern "%%", which
// matches any name that is not null.
void TFImportaCliente::Localiza(const QString& Texto)
{
    QSqlQuery q(ConsultaBanco::Local());
    // A customer without a situation row is listed too.
    if (!q.prepare(QStringLiteral(
            "select C.ID, C.ID_SITUACAO_CLIENTE, C.NOME, C.CPF_CNPJ, C.RG, C.ORGAO_RG, C.INSCRICAO_ESTADUAL, "
            "C.INSCRICAO_MUNICIPAL, C.DATA_CADASTRO, S.ID, S.NOME, C.LOGRADOURO, C.NUMERO, C.BAIRRO "
            "from CLIENTE C left join SITUACAO_CLIENTE S on S.ID = C.ID_SITUACAO_CLIENTE where C.NOME like ") + JanelaVenda::PadraoLike()))
        return;
    // The text is bound and not joined to the SQL, so a quote in a name such as D'AVILA does not
    // break the statement. A % or _ typed by the user still acts as a wildcard.
    q.addBindValue(QStringLiteral("%") + Texto + QStringLiteral("%"));
    if (!q.exec())
        return;
    GridPrincipal->setRowCount(0);
    while (q.next()) {
        const int linha = GridPrincipal->rowCount();
        GridPrincipal->insertRow(linha);
        for (int c = 0; c < GridPrincipal->columnCount(); ++c) {
            // The column number serves both the query and the grid. Only a non-null DATA_CADASTRO
            // is reformatted, for example 2020-03-05 to 05/03/2020; a null value gives an empty
            // cell.
            const QVariant v = q.value(c);
            const QString texto = c == cCadastro && !v.isNull() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                : v.toString();
            GridPrincipal->setItem(linha, c, new QTableWidgetItem(texto));
        }
    }
    // Selecting the first row lets Enter in the grid confirm at once, without an arrow key first.
    if (GridPrincipal->rowCount() > 0)
        GridPrincipal->selectRow(0);
}

// Falls back to row 0 when no row is current, and gives an empty text when the cell does not
// exist, so callers need no null check even with an empty grid.
QString TFImportaCliente::Campo(int Coluna) const
{
    const int linha = GridPrincipal->currentRow() >= 0 ? GridPrincipal->currentRow() : 0;
    const QTableWidgetItem* i = GridPrincipal->item(linha, Coluna);
    return i ? i->text() : QString();
}

void TFImportaCliente::Confirma()
{
    // The rejection still passes through done(), so with the "QT" origin and a filled list the
    // current row is handed over even on this path.
    if (gMenuAberto || GridPrincipal->rowCount() == 0) {
        reject();
        return;
    }
    // The document is required whatever the origin, before any target field is written, so a
    // refused customer leaves the target screen as it was.
    if (Campo(cCpfCnpj).isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Cliente sem CPF ou CNPJ cadastrado."));
        reject();
        return;
    }
    // The origin is one text, so at most one of the three blocks runs. Each also checks that its
    // screen exists, because the origin may name a screen that has been closed.
    if (gOrigemLocalizaCliente == QLatin1String("CAIXA") && FIdentificaCliente) {
        FIdentificaCliente->editCpfCnpj->setText(Campo(cCpfCnpj));
        FIdentificaCliente->editNome->setText(Campo(cNome));
        FIdentificaCliente->editIDCliente->setText(Campo(cID));
        // Edit1 receives the INSCRICAO_ESTADUAL column; the RG column is not used for it.
        FIdentificaCliente->Edit1->setText(Campo(cIE));
        // The three parts become one line, such as "RUA A / 10 / CENTRO", and the separators stay
        // even when a part is empty.
        FIdentificaCliente->editEndereco->setText(Campo(cLogradouro) + QStringLiteral(" / ") + Campo(cNumero) +
                                                  QStringLiteral(" / ") + Campo(cBairro));
    }
    if (gOrigemLocalizaCliente == QLatin1String("NF") && FNotaFiscal) {
        FNotaFiscal->editCpfCnpj->setText(Campo(cCpfCnpj));
        FNotaFiscal->EditNome->setText(Campo(cNome));
        FNotaFiscal->editCodigoCliente->setText(Campo(cID));
    }
    if (gOrigemLocalizaCliente == QLatin1String("NFCE") && FormNFCe) {
        FormNFCe->lbCliente->setText(Campo(cNome));
        FormNFCe->lbCPF_CNPJ->setText(Campo(cCpfCnpj));
        // The recipient's document, name and ID are kept in members of the NFC-e screen besides
        // the labels, so both have to be set together.
        FormNFCe->CpfCnpjDestinatario = Campo(cCpfCnpj);
        FormNFCe->NomeDestinatario = Campo(cNome);
        FormNFCe->lbEndereco->setText(Campo(cLogradouro));
        FormNFCe->IdPessoa = Campo(cID).toInt();
    }
    accept();
}

void TFImportaCliente::done(int Resultado)
try {
    // The row is read before QDialog::done closes the dialog. As accept() and reject() both arrive
    // here, Esc hands the customer over as well as Enter does.
    if (gOrigemLocalizaCliente == QLatin1String("QT") && F_Quitacao && GridPrincipal->rowCount() > 0) {
        F_Quitacao->editCodigo->setText(Campo(cID));
        F_Quitacao->lblCliente->setText(Campo(cNome));
        F_Quitacao->lblEndereco->setText(Campo(cLogradouro));
    }
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFImportaCliente::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F2) {
        Localiza(EditLocaliza->text());
        return;
    }
    if (Evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TFImportaCliente::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    auto* k = static_cast<QKeyEvent*>(Evento);
    // Both keys share the code of keyPressEvent. Consuming them matters: a key the child ignores
    // would travel up to the dialog and run the action a second time.
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F12) {
        keyPressEvent(k);
        return true;
    }
    if (Objeto == EditLocaliza) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Enter or an arrow moves from the text to the list, where a further Enter confirms
            // the row.
            GridPrincipal->setFocus();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            // With two or more characters typed, each key searches with the text before it.
            if (EditLocaliza->text().size() >= 2)
                Localiza(EditLocaliza->text());
            // False lets the edit receive the key. Typing A, N, A searches for "AN" at the third
            // key; the full "ANA" is searched by the next key or by F2.
            return false;
        }
    }
    if (Objeto == GridPrincipal) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Confirma();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}
