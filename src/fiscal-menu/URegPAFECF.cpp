/*
 * Lets the user generate the PAF-ECF records file for a period, covering the whole stock or chosen
 * products, produce the XML files, and sign a file picked from disk. The constructor builds the
 * widgets and connects each button to its handler; the handlers read the dates and the stock
 * choice from the widgets and leave the real work to UPAF and TEAD_Class. The payment methods are
 * brought up to date when the dialog opens and again by the update button, before any file is
 * generated from them.
 */
#include "URegPAFECF.h"

#include "Aplicacao.h"
#include "Caminhos.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Formatacao.h"
#include "Globais.h"
#include "GradeProdutos.h"
#include "Relogio.h"
#include "UConfigConexao.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "Visualizador.h"
#include "EntradaQt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFRegPafEcf::TFRegPafEcf(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FRegPafEcf"));
    setWindowTitle(QStringLiteral("Registros do PAF-ECF"));
    // Publishes this dialog through the global pointer; the destructor takes it back.
    FRegPafEcf = this;
    mkeDataIni = new QLineEdit(this);
    mkeDataFim = new QLineEdit(this);
    const QDate hoje = Hoje();
    mkeDataIni->setInputMask(QStringLiteral("00/00/0000"));
    mkeDataFim->setInputMask(QStringLiteral("00/00/0000"));
    // The period starts as the current month up to today: opened on the 17th, it runs from the 1st
    // to the 17th.
    mkeDataIni->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1)));
    mkeDataFim->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), hoje));
    RadioGroup1 = new TRadioGroup(QString(), {QStringLiteral("a) ESTOQUE TOTAL"), QStringLiteral("b) ESTOQUE PARCIAL")}, 1, this);
    // Chosen before the Click signal is connected, so RadioGroup1Click does not run for it. The
    // hidden filter and the height of 183 are therefore set by hand here and have to match that
    // handler's values for the total stock.
    RadioGroup1->SetItemIndex(0);
    tsFiltro = new QWidget(this);
    tsFiltro->setObjectName(QStringLiteral("tsFiltro"));
    Grade = new TGradeProdutos(QStringLiteral("GTIN"), true, tsFiltro);
    auto* lf = new QVBoxLayout(tsFiltro);
    lf->addWidget(new QLabel(QStringLiteral("Filtrar por produto"), tsFiltro));
    lf->addWidget(Grade);
    tsFiltro->hide();

    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnXML = new QPushButton(QStringLiteral("XML"), this);
    btnAssinar = new QPushButton(QStringLiteral("Assinar Arquivo"), this);
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar e Gerar"), this);
    btnAssinar->setToolTip(QStringLiteral("Assina com o EAD um arquivo escolhido"));
    btnAtualizar->setToolTip(QStringLiteral("Atualiza os meios de pagamento e gera o arquivo"));
    btnAssinar->setObjectName(QStringLiteral("btnAssinar"));
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    panAssinar = new QWidget(this);
    eAssinar = new QLineEdit(panAssinar);
    btnOk = new QPushButton(QStringLiteral("ok"), panAssinar);
    auto* la = new QHBoxLayout(panAssinar);
    la->addWidget(new QLabel(QStringLiteral("Arquivo:"), panAssinar));
    la->addWidget(eAssinar);
    la->addWidget(btnOk);
    // Stays hidden until btnAssinarClick opens it.
    panAssinar->hide();

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 0, 0);
    g->addWidget(mkeDataIni, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 1, 0);
    g->addWidget(mkeDataFim, 1, 1);
    g->addWidget(RadioGroup1, 2, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnGerar, btnSair, btnXML, btnAssinar, btnAtualizar})
        botoes->addWidget(b);
    g->addLayout(botoes, 3, 0, 1, 2);
    g->addWidget(panAssinar, 4, 0, 1, 2);
    g->addWidget(tsFiltro, 5, 0, 1, 2);

    Liga(RadioGroup1, &TRadioGroup::Click, this, &TFRegPafEcf::RadioGroup1Click);
    Liga(btnGerar, &QPushButton::clicked, this, &TFRegPafEcf::btnGerarClick);
    Liga(btnSair, &QPushButton::clicked, this, &QDialog::close);
    Liga(btnXML, &QPushButton::clicked, this, &TFRegPafEcf::btnXMLClick);
    Liga(btnAssinar, &QPushButton::clicked, this, &TFRegPafEcf::btnAssinarClick);
    Liga(btnAtualizar, &QPushButton::clicked, this, &TFRegPafEcf::btnAtualizarClick);
    Liga(btnOk, &QPushButton::clicked, this, &TFRegPafEcf::btnOkClick);
    resize(width(), 183);

    UPAF::AtualizaMeiosPagamento(QStringLiteral("S"));
}

TFRegPafEcf::~TFRegPafEcf()
{
    // Cleared only while it still points here: a dialog created later has put its own address
    // there, and that one must survive this destructor.
    if (FRegPafEcf == this)
        FRegPafEcf = nullptr;
}

void TFRegPafEcf::ConsultaProduto()
{
    Grade->ConsultaProduto();
}

void TFRegPafEcf::RadioGroup1Click()
{
    const bool parcial = RadioGroup1->ItemIndex() == 1;
    tsFiltro->setVisible(parcial);
    resize(width(), parcial ? 504 : 183);
    // The height has just changed between 183 and 504, so the dialog is centred again to keep the
    // taller form from running off the bottom of the screen. screen() can be null, and then the
    // dialog stays where it is.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFRegPafEcf::btnGerarClick()
{
    if (!Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo Registros do PAF-ECF?")))
        return;
    try {
        // For the total stock the word "NAO" stands where the partial case passes the product
        // codes.
        if (RadioGroup1->ItemIndex() == 0) {
            UPAF::GeraRegistrosPAF(mkeDataIni->text(), mkeDataFim->text(), QStringLiteral("NAO"), QStringLiteral("NAO"),
                                   QStringLiteral("PF"));
        } else {
            // Disabled so that a second click cannot start another generation while this one runs.
            btnGerar->setEnabled(false);
            // The codes have to be read before the next two lines, which clear the selection and
            // reset the grid.
            const QString codigos = Grade->CodigosSelecionados();
            Grade->LimpaSelecionados();
            Grade->Reinicia();
            try {
                UPAF::GeraRegistrosPAF(mkeDataIni->text(), mkeDataFim->text(), codigos, QStringLiteral("NAO"),
                                       QStringLiteral("PAF"));
            } catch (...) {
                // Enabled again before the exception goes on to the outer handler, which shows it;
                // otherwise a failed run would leave the button dead.
                btnGerar->setEnabled(true);
                throw;
            }
            btnGerar->setEnabled(true);
        }
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        // Leaves before the viewer opens, since the file on disk could be the one of an earlier
        // run.
        return;
    }
    // The name is fixed here, so it has to stay the same as the one GeraRegistrosPAF writes.
    Visualizador::Abre(PastaPrograma() + QStringLiteral("RegistrosPAF.txt"));
}

void TFRegPafEcf::btnXMLClick()
{
    // Only the final date counts for the Z's XML, and the stock's XML takes no date; the initial
    // date and the stock choice play no part.
    UPAF::GeraXmlReducaoZ(mkeDataFim->text());
    UPAF::GeraXmlEstoque();
}

void TFRegPafEcf::btnAtualizarClick()
{
    // Comes before the question in btnGerarClick, so the payment methods are updated even when the
    // user then declines the file.
    UPAF::AtualizaMeiosPagamento(QStringLiteral("S"));
    btnGerarClick();
}

void TFRegPafEcf::btnAssinarClick()
{
    // The button works as a switch: a click with the panel open only closes it, without asking for
    // a file.
    if (!panAssinar->isHidden()) {
        panAssinar->hide();
        return;
    }
    QFileDialog dialogo(this, QString(), PastaPrograma());
    dialogo.setFileMode(QFileDialog::ExistingFile);
    QString nome;
    if (Dialogs::Executa(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        nome = dialogo.selectedFiles().first();
    // A cancelled file dialog leaves the name empty, but the panel still opens so that a path can
    // be typed.
    eAssinar->setText(nome);
    panAssinar->show();
}

void TFRegPafEcf::btnOkClick()
{
    try {
        TEAD_Class::SingEAD(eAssinar->text());
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        // Returning here keeps the completion message for a signing that threw nothing.
        return;
    }
    Dialogs::Informacao(QStringLiteral("Concluído!!!"));
}
