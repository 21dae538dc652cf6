/*
 * Lets the user choose the scope of the stock file and calls the generator that matches it. The
 * first radio group decides between the whole stock and a partial one, which reveals two tabs: a
 * filter by code range or by name parts, and a grid for picking products. Confirma reads those
 * choices only when it runs, so the radio handlers merely show, hide and enable controls. The
 * button and F12 lead to Confirma alike.
 */
#include "UEstoque.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "GradeProdutos.h"
#include "JanelaVenda.h"
#include "UConfigConexao.h"
#include "UPAFArquivos.h"
#include "EntradaQt.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

TFEstoque::TFEstoque(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FEstoque"));
    setWindowTitle(QStringLiteral("Estoque - Geração de Arquivo Eletrônico de Estoque"));
    RadioGroup1 = new TRadioGroup(QString(), {QStringLiteral("a) ESTOQUE TOTAL"), QStringLiteral("b) ESTOQUE PARCIAL")}, 1, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Set before the Click handlers are connected, so the matching start state, with pgcPesquisa
    // hidden, is set by hand further down.
    RadioGroup1->SetItemIndex(0);
    pgcPesquisa = new QTabWidget(this);
    pgcPesquisa->setObjectName(QStringLiteral("pgcPesquisa"));

    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    tsConsulta = new QWidget;
    RadioGroup2 = new TRadioGroup(QStringLiteral("Tipo de Filtro:"),
                                  {QStringLiteral("Código do Produto"), QStringLiteral("Descrição da Mercadoria")}, 1, tsConsulta);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItemIndex(0);
    panCodigo = new QWidget(tsConsulta);
    editInicio = new QLineEdit(panCodigo);
    editFim = new QLineEdit(panCodigo);
    for (QLineEdit* e : {editInicio, editFim}) {
        e->setMaxLength(10);
        // Digits only, ten at most, and blank is accepted; a sign or letter cannot be typed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), e));
    }
    auto* gc = new QGridLayout(panCodigo);
    gc->addWidget(new QLabel(QStringLiteral("Primeiro:"), panCodigo), 0, 0);
    gc->addWidget(editInicio, 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("Último:"), panCodigo), 1, 0);
    gc->addWidget(editFim, 1, 1);
    panNome = new QWidget(tsConsulta);
    editNomeInicial = new QLineEdit(panNome);
    editNomeFinal = new QLineEdit(panNome);
    auto* gn = new QGridLayout(panNome);
    gn->addWidget(new QLabel(QStringLiteral("Parte 01:"), panNome), 0, 0);
    gn->addWidget(editNomeInicial, 0, 1);
    gn->addWidget(new QLabel(QStringLiteral("ou Parte 02:"), panNome), 1, 0);
    gn->addWidget(editNomeFinal, 1, 1);
    // Matches the initial choice of RadioGroup2, whose first option is the code range.
    panNome->setEnabled(false);
    auto* lc = new QVBoxLayout(tsConsulta);
    lc->addWidget(RadioGroup2);
    lc->addWidget(panCodigo);
    lc->addWidget(panNome);
    pgcPesquisa->addTab(tsConsulta, QStringLiteral("Consulta produto"));

    tsFiltro = new QWidget;
    Grade = new TGradeProdutos(QStringLiteral("CODIGO_INTERNO"), false, tsFiltro);
    (new QVBoxLayout(tsFiltro))->addWidget(Grade);
    pgcPesquisa->addTab(tsFiltro, QStringLiteral("Filtrar por produto"));
    pgcPesquisa->hide();

    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, &TFEstoque::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    Liga(RadioGroup1, &TRadioGroup::Click, this, &TFEstoque::RadioGroup1Click);
    Liga(RadioGroup2, &TRadioGroup::Click, this, &TFEstoque::RadioGroup2Click);

    auto* g = new QGridLayout(this);
    g->addWidget(RadioGroup1, 0, 0, 1, 2);
    g->addWidget(pgcPesquisa, 1, 0, 1, 2);
    g->addWidget(btnConfirma, 2, 0);
    g->addWidget(btnCancela, 2, 1);

    const QString fundo = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\paf\\internas\\UEstoque.jpg"));
    if (QFileInfo::exists(fundo)) {
        auto* imagem = new QLabel(this);
        imagem->setPixmap(QPixmap(fundo));
        // Stacks the picture behind the controls created before it.
        imagem->lower();
    }
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconMenuFiscal.png"));
    if (QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));

    // Fills the grid once at opening, so the products are ready when the second tab is chosen.
    Grade->ConsultaProduto();
}

void TFEstoque::RadioGroup1Click()
{
    if (RadioGroup1->ItemIndex() == 1) {
        // Choosing the partial stock starts on the filter tab, even if the grid was used before.
        pgcPesquisa->setCurrentWidget(tsConsulta);
        pgcPesquisa->show();
    } else {
        pgcPesquisa->hide();
    }
}

void TFEstoque::RadioGroup2Click()
{
    // One panel is enabled at a time; the other keeps its text, which Confirma ignores.
    panCodigo->setEnabled(RadioGroup2->ItemIndex() == 0);
    panNome->setEnabled(RadioGroup2->ItemIndex() == 1);
}

void TFEstoque::Confirma()
{
    // F12 does not pass through the button, so its disabled state has to be tested here to stop a
    // second run.
    if (!btnConfirma->isEnabled())
        return;
    if (!Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo do Estoque?")))
        return;
    // The total choice is tested first because the hidden tab widget still has a current page.
    if (RadioGroup1->ItemIndex() == 0) {
        UPAF::GeraEstoqueTotal();
    } else if (pgcPesquisa->currentWidget() == tsConsulta) {
        if (RadioGroup2->ItemIndex() == 0)
            UPAF::GeraEstoqueCodigo(editInicio->text().toInt(), editFim->text().toInt());
        else
            UPAF::GeraEstoqueNome(editNomeInicial->text(), editNomeFinal->text());
    } else {
        btnConfirma->setEnabled(false);
        // The codes are taken before the ticks are cleared, or the selection would be lost.
        const QString codigos = Grade->CodigosSelecionados();
        // The grid is refilled without ticks: the picked list goes with this file.
        Grade->LimpaSelecionados();
        Grade->Reinicia();
        try {
            UPAF::GeraEstoqueSelecionados(codigos);
        } catch (...) {
            // The button must come back on failure as well; the exception then continues to the
            // caller.
            btnConfirma->setEnabled(true);
            throw;
        }
        btnConfirma->setEnabled(true);
    }
}

void TFEstoque::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F12:
        Confirma();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    // Esc reaches QDialog here, which closes the dialog.
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

void TFEstoque::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        JanelaVenda::AplicaCorJanelasInternas(*this);
} catch (...) {
    FalhaNaEntrada();
}
