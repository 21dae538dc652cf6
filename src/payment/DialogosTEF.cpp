/*
 * Puts a payment client's questions to the operator in modal dialogs and returns the answers
 * through reference parameters. ExibeMenu works in list rows; the Banese and DTEF questions go
 * through EscolheCodigo, which turns the client's code into a row before the menu and the chosen
 * row back into a code after it. ObtemCampo asks for a single text or number. No state is kept
 * between calls.
 */
#include "DialogosTEF.h"

#include "Dialogs.h"
#include "Formatacao.h"
#include "EntradaQt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace DialogosTEF {

void ExibeMenu(const QString& Titulo, const QStringList& Opcoes, const QStringList& Memo, int& ItemSelecionado)
{
    QDialog form;
    form.setObjectName(QStringLiteral("FMenuTEF"));
    form.setWindowTitle(Titulo);
    auto* layout = new QVBoxLayout(&form);
    if (!Memo.isEmpty()) {
        auto* memo = new QLabel(Memo.join(u'\n'), &form);
        memo->setObjectName(QStringLiteral("Memo"));
        layout->addWidget(memo);
    }
    auto* lista = new QListWidget(&form);
    lista->setObjectName(QStringLiteral("Opcoes"));
    lista->addItems(Opcoes);
    // The incoming value picks the starting row. One outside the list falls back to the first:
    // with three options, 2 stays 2, while -1 or 3 becomes 0.
    lista->setCurrentRow(ItemSelecionado >= 0 && ItemSelecionado < Opcoes.size() ? ItemSelecionado : 0);
    layout->addWidget(lista);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Confirmar (F12)"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancela (ESC)"));
    Liga(botoes, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    Liga(botoes, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    Liga(lista, &QListWidget::itemActivated, &form, &QDialog::accept);
    layout->addWidget(botoes);
    if (Dialogs::Executa(form) == QDialog::Accepted)
        ItemSelecionado = lista->currentRow();
}

void ObtemCampo(const QString& Titulo, const QString& Mascara, QChar Tipo, QString& Resposta, bool& Digitado)
{
    // The mask is only shown as a hint in the prompt; the answer is not checked against it.
    const QString prompt = Mascara.trimmed().isEmpty() ? Titulo : Titulo + QStringLiteral(" (") + Mascara + u')';
    QString valor = Resposta;
    for (;;) {
        // Cancelling returns with Resposta and Digitado as they came in, so the caller must pass
        // Digitado false to notice it.
        if (!Dialogs::InputQuery(QStringLiteral("T.E.F."), prompt, valor))
            return;
        double numero = 0;
        if (Tipo.toUpper() != u'N' || TryStrToFloat(valor.trimmed(), numero))
            break;
    }
    Resposta = valor.trimmed();
    Digitado = true;
}

namespace {

// One of Opcoes chosen, as its code.
void EscolheCodigo(const QString& Titulo, const QStringList& Opcoes, const QList<int>& Codigos, int& ItemSelecionado)
{
    // A code not in the list gives -1, which the menu shows as its first row. For the card types,
    // code 5 starts on row 3.
    int linha = int(Codigos.indexOf(ItemSelecionado));
    ExibeMenu(Titulo, Opcoes, {}, linha);
    // After a cancel, linha is unchanged: a known code is written back as itself, and -1 is
    // stopped here, so an unknown code also survives.
    if (linha >= 0 && linha < Codigos.size())
        ItemSelecionado = Codigos[linha];
}

}  // namespace

void ObtemFuncaoBanese(int& ItemSelecionado)
{
    EscolheCodigo(QStringLiteral("T.E.F."),
                  {QStringLiteral("Reimpressão"), QStringLiteral("Transação administrativa"), QStringLiteral("Movimento")},
                  {1, 2, 3}, ItemSelecionado);
}

void ObtemTipoCartaoDTEF(int& ItemSelecionado)
{
    // Options and codes pair up by position, so both lists must keep the same order and length:
    // "Frota" is row 4 and yields 10.
    EscolheCodigo(QStringLiteral("T.E.F."),
                  {QStringLiteral("Crédito"), QStringLiteral("Débito"), QStringLiteral("Voucher"), QStringLiteral("Cheque"),
                   QStringLiteral("Frota")},
                  {1, 2, 3, 5, 10}, ItemSelecionado);
}

}  // namespace DialogosTEF
