/*
 * Asks the operator, in modal dialogs, what the SiTef client wants to know, and hands the answers
 * back through reference parameters. Both functions block until the dialog ends and keep no state
 * between calls. The menu has three outcomes (confirm, back, cancel), while the field has two and
 * repeats its question until the length fits.
 */
#include "DialogosCliSiTef.h"

#include "Dialogs.h"
#include "EntradaQt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace DialogosCliSiTef {

namespace {
// Differs from QDialog::Rejected (0) and QDialog::Accepted (1), so that the result of the dialog
// tells going back from cancelling.
constexpr int VoltarResultado = 2;
}

void ExibeMenu(const QString& Titulo, const QStringList& Opcoes, int& ItemSelecionado, bool& VoltarMenu)
{
    QDialog form;
    form.setObjectName(QStringLiteral("FMenuCliSiTef"));
    form.setWindowTitle(QStringLiteral("T.E.F."));
    auto* layout = new QVBoxLayout(&form);
    if (!Titulo.isEmpty()) {
        auto* titulo = new QLabel(Titulo, &form);
        titulo->setObjectName(QStringLiteral("Titulo"));
        layout->addWidget(titulo);
    }
    auto* lista = new QListWidget(&form);
    lista->setObjectName(QStringLiteral("Opcoes"));
    lista->addItems(Opcoes);
    lista->setCurrentRow(0);
    layout->addWidget(lista);
    auto* botoes = new QDialogButtonBox(&form);
    auto* confirmar = botoes->addButton(QStringLiteral("Confirmar (F12)"), QDialogButtonBox::AcceptRole);
    // A button with ActionRole raises neither accepted nor rejected of the box, so it needs its
    // own connection to end the dialog.
    auto* voltar = botoes->addButton(QStringLiteral("Voltar"), QDialogButtonBox::ActionRole);
    auto* cancelar = botoes->addButton(QStringLiteral("Cancela (ESC)"), QDialogButtonBox::RejectRole);
    confirmar->setObjectName(QStringLiteral("btConfirmar"));
    voltar->setObjectName(QStringLiteral("btVoltar"));
    cancelar->setObjectName(QStringLiteral("btCancelar"));
    Liga(botoes, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    Liga(botoes, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    Liga(voltar, &QPushButton::clicked, &form, [&form] { form.done(VoltarResultado); });
    Liga(lista, &QListWidget::itemActivated, &form, &QDialog::accept);
    layout->addWidget(botoes);
    const int r = Dialogs::Executa(form);
    // Cancelling matches neither branch and leaves both outputs as the caller set them. Confirming
    // an empty list gives row -1.
    if (r == QDialog::Accepted)
        ItemSelecionado = lista->currentRow();
    else if (r == VoltarResultado)
        VoltarMenu = true;
}

void ObtemCampo(const QString& Titulo, int TamanhoMinimo, int TamanhoMaximo, int TipoCampo,
                TZIVoTEFDCliSiTefOperacaoCampo Operacao, QString& Resposta, bool& Digitado, bool& VoltarMenu)
{
    Q_UNUSED(TipoCampo);
    Q_UNUSED(Operacao);
    Q_UNUSED(VoltarMenu);
    // Edited as a copy, so that Resposta keeps the caller's text when the box is cancelled.
    // Confirming does not touch Digitado, which must therefore come in already true to count as
    // typed.
    QString valor = Resposta;
    for (;;) {
        if (!Dialogs::InputQuery(QStringLiteral("T.E.F."), Titulo, valor)) {
            Digitado = false;
            return;
        }
        const int n = int(valor.size());
        // A limit of zero or less is no limit. With 4 and 6, "123" is asked again and "12345" is
        // taken; with 0 and 0 an empty answer passes.
        if ((TamanhoMinimo <= 0 || n >= TamanhoMinimo) && (TamanhoMaximo <= 0 || n <= TamanhoMaximo))
            break;
    }
    Resposta = valor;
}

}  // namespace DialogosCliSiTef
