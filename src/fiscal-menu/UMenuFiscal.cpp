/*
 * Builds the fiscal menu's button grid and answers each click by opening a modal screen, printing
 * on the fiscal printer or calling UPAF routines for files and notices. The printing handlers turn
 * exceptions into messages, while the file handlers let them go on to the caller. The global
 * FMenuFiscal points at the open menu from constructor to destructor, and other globals (terminal
 * state, line of business, company state) decide which buttons exist and which actions run. The
 * static totaliser report at the end needs just the shared printer and the local database, so it
 * can run with no menu open.
 */
#include "UMenuFiscal.h"

#include "AbastecimentoController.h"
#include "FaixaMemoria.h"
#include "UArquivoMFD.h"
#include "UControleEncerrantes.h"
#include "UDAVEmitidos.h"
#include "UECF.h"
#include "UEspelhoMFD.h"
#include "UEstoque.h"
#include "ULMFC.h"
#include "ULMFS.h"
#include "UMeiosPagamento.h"
#include "UManutencaoBombas.h"
#include "UMovimentoECF.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "URegPAFECF.h"
#include "TelaPeriodo.h"
#include "UVendasPeriodo.h"
#include "fTbFichaTecnica.h"
#include "uVendasCPFCNPJ.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UIniciaMovimento.h"
#include "Visualizador.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString SomenteConsulta = QStringLiteral("Terminal em Estado Somente Consulta.");
// Goes through CaminhoLocal before any file access; this raw form appears only in the message
// about a file that could not be deleted.
const QString PastaCAT52 = QStringLiteral("C:\\QuellvarPDV\\NFPaulista\\");

// A screen of the menu: created now, shown modally, freed when it closes.
template <class TTela>
void AbreTela()
{
    // As a local object the screen is destroyed even when Executa throws. TTela must be
    // constructible without arguments.
    TTela tela;
    Dialogs::Executa(tela);
}

void AvisoCredenciamento()
{
    // Both "Envio ao Fisco" buttons end here; for a company outside SC nothing is shown.
    if (gUFEmpresa == QLatin1String("SC"))
        Dialogs::Mensagem(QStringLiteral("Número do credenciamento do PAF-ECF não encontrado!"), QStringLiteral("Aviso"),
                          Dialogs::icErro);
}

}  // namespace

TFMenuFiscal::TFMenuFiscal(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FMenuFiscal"));
    // The menu open: F4 meanwhile brings it to the front instead of opening another.
    FMenuFiscal = this;
    setWindowTitle(QStringLiteral("Menu Fiscal"));
    auto* grade = new QGridLayout(this);
    int n = 0;
    // Creates a button, stores it in the member passed by reference, connects its click and puts
    // it in the next cell of a two-column grid. The counter n is shared by reference: with n at 5
    // the button goes to row 2, column 1. The order of the calls below is therefore the order on
    // screen.
    const auto botao = [this, grade, &n](QPushButton*& Botao, const char* Nome, const QString& Titulo,
                                          void (TFMenuFiscal::*Acao)()) {
        Botao = new QPushButton(Titulo, this);
        Botao->setObjectName(QLatin1String(Nome));
        Liga(Botao, &QPushButton::clicked, this, Acao);
        grade->addWidget(Botao, n / 2, n % 2);
        ++n;
    };
    botao(btnLX, "btnLX", QStringLiteral("L&X"), &TFMenuFiscal::btnLXClick);
    botao(btnLMFS, "btnLMFS", QStringLiteral("Leitura de Memória Fiscal"), &TFMenuFiscal::btnLMFSClick);
    botao(Button2, "Button2", QStringLiteral("Arq 17/04"), &TFMenuFiscal::Button2Click);
    botao(btnEspelhoMFD, "btnEspelhoMFD", QStringLiteral("Espel&ho MFD"), &TFMenuFiscal::btnEspelhoMFDClick);
    botao(btnArqMFD, "btnArqMFD", QStringLiteral("Gerar Arquivo MFD"), &TFMenuFiscal::btnArqMFDClick);
    botao(btnTabProd, "btnTabProd", QStringLiteral("Tab. &Prod."), &TFMenuFiscal::btnTabProdClick);
    botao(btnEstoque, "btnEstoque", QStringLiteral("&Estoque"), &TFMenuFiscal::btnEstoqueClick);
    botao(btnMovimentoEcf, "btnMovimentoEcf", QStringLiteral("&Movimento Por ECF"), &TFMenuFiscal::btnMovimentoEcfClick);
    botao(btnMeiosPagto, "btnMeiosPagto", QStringLiteral("Me&ios de Pagto."), &TFMenuFiscal::btnMeiosPagtoClick);
    botao(btnDavEmitidos, "btnDavEmitidos", QStringLiteral("DA&V Emitidos"), &TFMenuFiscal::btnDavEmitidosClick);
    botao(btnIdentificacaoPafEcf, "btnIdentificacaoPafEcf", QStringLiteral("Identi&ficação do PAF-ECF"),
          &TFMenuFiscal::btnIdentificacaoPafEcfClick);
    botao(btnVendasPeriodo, "btnVendasPeriodo", QStringLiteral("Ve&ndas do Período"),
          &TFMenuFiscal::btnVendasPeriodoClick);
    botao(btnIndiceTecnico, "btnIndiceTecnico", QStringLiteral("Tab. Índice Técnico Prod&ução"),
          &TFMenuFiscal::btnIndiceTecnicoClick);
    botao(btnParametrosConfig, "btnParametrosConfig", QStringLiteral("Parâmetros de Confi&guração"),
          &TFMenuFiscal::btnParametrosConfigClick);
    botao(Button1, "Button1", QStringLiteral("Registros do Paf-Ecf"), &TFMenuFiscal::Button1Click);
    botao(Button3, "Button3", QStringLiteral("Envio ao Fisco-Estoque"), &TFMenuFiscal::Button3Click);
    botao(Button4, "Button4", QStringLiteral("Vendas Identificadas pelo CPF/CNPJ"), &TFMenuFiscal::Button4Click);
    botao(Button5, "Button5", QStringLiteral("Envio ao Fisco Reduçao Z"), &TFMenuFiscal::Button5Click);
    botao(Button10, "Button10", QStringLiteral("CAT52 - (NOTA FISCAL PAULISTA)"), &TFMenuFiscal::Button10Click);
    // A fuel station's registers of its fuelings' totalisers and of its pumps' maintenance.
    btnEncerrantes = btnManutencaoBombas = nullptr;
    // The cells follow n, so these two buttons push the cancel button and the wait panel one row
    // down: cancel sits in row 9 without them and in row 10 with them.
    if (gRamoEmpresa == 3) {
        botao(btnEncerrantes, "btnEncerrantes", QStringLiteral("Controle de Encerran&tes"),
              &TFMenuFiscal::btnEncerrantesClick);
        botao(btnManutencaoBombas, "btnManutencaoBombas", QStringLiteral("Manutenção de &Bombas"),
              &TFMenuFiscal::btnManutencaoBombasClick);
    }
    btnCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    grade->addWidget(btnCancela, n / 2, n % 2);
    ++n;
    panAguarde = new QWidget(this);
    lblAguarde = new QLabel(panAguarde);
    lblAguarde->setWordWrap(true);
    (new QVBoxLayout(panAguarde))->addWidget(lblAguarde);
    // Rounding up gives the first wholly free row, across both columns: 20 buttons fill rows 0 to
    // 9 and the panel takes row 10; 22 buttons put it in row 11.
    grade->addWidget(panAguarde, (n + 1) / 2, 0, 1, 2);

    // The icon is optional: without the file the window keeps its default one.
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconMenuFiscal.png"));
    if (QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));
}

TFMenuFiscal::~TFMenuFiscal()
{
    // Cleared only while it still points here, so destroying one menu can't wipe the pointer to
    // another.
    if (FMenuFiscal == this)
        FMenuFiscal = nullptr;
}

// The try covers the whole handler because Qt does not support exceptions leaving an event
// handler; FalhaNaEntrada takes them instead.
void TFMenuFiscal::keyPressEvent(QKeyEvent* Evento)
try {
    // Escape is handled before QDialog sees it, since the base class would reject the dialog
    // without restoring the sale screen. FCaixa may be null, and then the menu simply closes.
    if (Evento->key() == Qt::Key_Escape) {
        if (FCaixa) {
            FCaixa->labelMensagens->setText(gMensagemStatus);
            FCaixa->editCodigo->setFocus();
        }
        reject();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// ---- printer readings and reports

void TFMenuFiscal::btnLXClick()
{
    // Only on the till's own printer: a printer refused prints nothing.
    if (!UECF::ImpressoraConferida())
        return;
    try {
        FDataModule->ZIVoECF->LeituraX();
    } catch (const std::exception& e) {
        // The failure text is built in either case, before DiaEncerrado is asked; on a closed day
        // the message for that case is shown in its place.
        const QString falha = FalhaImpressora(QStringLiteral("A Leitura X não foi impressa."), e);
        Dialogs::Informacao(UECF::DiaEncerrado() ? UECF::MensagemLeituraXDiaEncerrado() : falha);
    }
}

void TFMenuFiscal::btnLMFSClick() { AbreTela<TFLmfs>(); }

void TFMenuFiscal::Button2Click() { AbreTela<TFLmfc>(); }

void TFMenuFiscal::btnEspelhoMFDClick()
{
    // The mirror screen opens only for a printer that reports an MFD; other models get the
    // message.
    if (FDataModule->ZIVoECF->MFD())
        AbreTela<TFEspelhoMfd>();
    else
        Dialogs::Informacao(QStringLiteral("Função não suportada pelo modelo de ECF utilizado"));
}

void TFMenuFiscal::btnArqMFDClick()
{
    try {
        // The serial is discarded: the call is a probe. Its exception, or the one thrown for an
        // inactive component, keeps the screen from opening over a printer that can't answer.
        FDataModule->ZIVoECF->NumSerie();
        if (!FDataModule->ZIVoECF->Ativo())
            throw EZIVoECFNaoInicializado(QStringLiteral("Componente ZIVoECF não está Ativo"));
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O número de série da impressora não foi lido."), e);
        return;
    }
    AbreTela<TFArquivoMfd>();
}

void TFMenuFiscal::btnIdentificacaoPafEcfClick()
{
    // The short circuit matters: after a No the printer check is not run at all.
    if (!Dialogs::Pergunta(QStringLiteral("Deseja imprimir o relatório IDENTIFICAÇÃO DO PAF-ECF?")) ||
        !UECF::ImpressoraConferida())
        return;
    try {
        UPAF::ImprimeIdentificacaoPAF();
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O relatório IDENTIFICAÇÃO DO PAF-ECF não foi impresso."), e);
    }
}

void TFMenuFiscal::btnParametrosConfigClick()
{
    // State 3 is refused before the question, so the user is not asked about a report that won't
    // be printed.
    if (gEstadoTerminal == 3) {
        MostraFalhaImpressora();
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Deseja imprimir o relatório PARÂMETROS DE CONFIGURAÇÃO?")))
        return;
    try {
        UPAF::ImprimeParametrosConfiguracao();
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O relatório PARÂMETROS DE CONFIGURAÇÃO não foi impresso."), e);
        return;
    }
    // Reached only after the report printed without an exception; a refusal, a No or a failure
    // returns earlier and leaves the timer call out.
    LigaTimerCargaMovimento();
}

// ---- files and screens

void TFMenuFiscal::btnTabProdClick()
{
    if (Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo da Tabela de Produtos?")))
        UPAF::GeraArquivoTabelaProdutos();
}

void TFMenuFiscal::btnEstoqueClick() { AbreTela<TFEstoque>(); }

void TFMenuFiscal::btnMovimentoEcfClick() { AbreTela<TFMovimentoECF>(); }

void TFMenuFiscal::btnMeiosPagtoClick()
{
    // State 3 is the query-only terminal. The check must come before the screen is created,
    // because the constructor of TFMeiosPagamento already rewrites a table.
    if (gEstadoTerminal == 3)
        Dialogs::Informacao(SomenteConsulta);
    else
        AbreTela<TFMeiosPagamento>();
}

void TFMenuFiscal::btnDavEmitidosClick() { AbreTela<TFDavEmitidos>(); }

void TFMenuFiscal::btnVendasPeriodoClick() { AbreTela<TFVendasPeriodo>(); }

// The screen opened is TF_TbFichatecnica of fTbFichaTecnica.h, not TFFichaTecnica of
// UFichaTecnica.h.
void TFMenuFiscal::btnIndiceTecnicoClick() { AbreTela<TF_TbFichatecnica>(); }

void TFMenuFiscal::Button1Click() { AbreTela<TFRegPafEcf>(); }

void TFMenuFiscal::Button4Click() { AbreTela<TFormVendasCPFCNPJ>(); }

void TFMenuFiscal::btnEncerrantesClick() { AbreTela<TFEncerrantes>(); }

void TFMenuFiscal::btnManutencaoBombasClick() { AbreTela<TFManutencaoBombas>(); }

void TFMenuFiscal::MesAnterior(const QDate& Hoje, QString& Primeiro, QString& Ultimo)
{
    // Hoje is the parameter here and hides the global function of that name. addMonths crosses the
    // year and shortens the day where needed: 15 January 2024 gives "01/12/2023" and "31/12/2023",
    // and 31 March 2024 lands on 29 February, so the last day is "29/2/2024".
    const QDate mes = Hoje.addMonths(-1);
    const QString mesAno = QString::number(mes.month()) + u'/' + QString::number(mes.year());
    Primeiro = QStringLiteral("01/") + mesAno;
    Ultimo = QString::number(mes.daysInMonth()) + u'/' + mesAno;
}

void TFMenuFiscal::Button3Click()
{
    // The stock file carries no period: the previous month is only named here.
    QString primeiro, ultimo;
    MesAnterior(Hoje(), primeiro, ultimo);
    // Nothing is caught here, so an exception while generating the file skips both notices.
    UPAF::GeraXmlEstoque();
    UPAF::AvisaEstoquePendente();
    AvisoCredenciamento();
}

void TFMenuFiscal::Button5Click()
{
    // Unlike Button3Click, this one calls no generator of its own, only the notices.
    UPAF::AvisaReducoesZPendentes();
    AvisoCredenciamento();
}

void TFMenuFiscal::Button10Click()
{
    QString inicial, final;
    // Cancelling or leaving a date empty ends the whole action, and the second date is asked only
    // once the first is given.
    if (!Dialogs::InputQuery(QStringLiteral("Geração do Cat52"), QStringLiteral("Informe a Data Inicial"), inicial) ||
        inicial.isEmpty())
        return;
    if (!Dialogs::InputQuery(QStringLiteral("Geração do Cat52"), QStringLiteral("Informe a Data Final"), final) ||
        final.isEmpty())
        return;
    // Any answer but Yes, including closing the box, leaves the folder untouched.
    if (Dialogs::Mensagem(QStringLiteral("Confirma a emissão do Arquivo CAT52 ?"),
                          QStringLiteral("Geração do Arquivo de Nota Fiscal Paulista"), Dialogs::icPergunta,
                          Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    // The old files go only once a new generation is confirmed.
    const QString pasta = CaminhoLocal(PastaCAT52);
    const QDir dir(pasta);
    // Takes only files directly in the folder, hidden and system ones included; subfolders stay. A
    // missing folder gives an empty list, and mkpath creates it afterwards. A file that can't be
    // removed is reported and the loop goes on with the next.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(f.absoluteFilePath()))
            Dialogs::Informacao(QStringLiteral("Erro ao deletar  ") + PastaCAT52 + f.fileName());
    }
    QDir().mkpath(pasta);
    lblAguarde->setText(QStringLiteral("Aguarde Enquanto o Arquivo é Gerado...\r\nIsso pode levar Vários Minutos, Não "
                                       "Feche Até que o Arquivo Seja Gerado."));
    // The generation runs in this thread and blocks the window, so the text must be painted now;
    // otherwise it would appear only after the work had ended.
    lblAguarde->repaint();
    QCoreApplication::processEvents();
    try {
        FDataModule->ZIVoECF->PafMF_GerarCAT52(QDateTime(StrToDate(inicial), QTime(0, 0)),
                                               QDateTime(StrToDate(final), QTime(0, 0)), pasta);
    } catch (...) {
        // The wait text must go on failure too, as the menu stays open. Rethrowing skips the
        // success message and the opening of the folder.
        lblAguarde->clear();
        throw;
    }
    lblAguarde->clear();
    Dialogs::Mensagem(QStringLiteral("Arquivo Gerado com Sucesso..."), Dialogs::TituloAviso);
    Visualizador::Abre(pasta);
}

// ---- the totaliser report

void TFMenuFiscal::EmiteRelControleEncerrantes()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // Each report line is converted to code page 1252 before it goes to the printer component.
    const auto linha = [&ecf](const QString& Texto) { ecf.LinhaRelatorioGerencial(CodificaPagina(Texto, 1252), 0); };
    // The rules are 48 characters long, the same width at which the refusal reasons are cut below.
    const QString iguais(48, u'=');
    int indice = 0;
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, QStringLiteral("select CODIGO from RGERENCIAL where GERENCIAL = 'ENCERRANTES'"));
    // With no "ENCERRANTES" row the index stays 0. It is read before q is reused, since each new
    // statement replaces the previous result.
    if (q.next())
        indice = q.value(0).toInt();
    ecf.AbreRelatorioGerencial(indice);
    linha(iguais);
    // The opening meter of each nozzle's period as the till holds it (not only the
    // nozzle's column, which a first day may not have).
    ConsultaBanco::Executa(
        q, QStringLiteral("select T.NUMERO_TANQUE, BO.NUMERO_BOMBA, B.NUMERO_BICO, B.ID, "
                          "B.ENCERRANTE_FINAL, P.DESCRICAO_PDV, B.VOLUME_VENDAS from BICO B "
                          "join TANQUE T on T.ID = B.ID_TANQUE join PRODUTO P on P.ID = T.ID_PRODUTO "
                          "join BOMBA BO on BO.ID = B.ID_BOMBA order by B.ID"));
    // One block per nozzle, with columns read by position, so a change in the select list must be
    // followed here. The joins are inner: a nozzle without its tank, product or pump is left out.
    // A block's line reads like "Tanque:1 Bomba:2 Bico:3 EI:100 EF:150 GASOLINA VOL:50".
    while (q.next()) {
        linha(iguais);
        linha(QStringLiteral("Tanque:") + q.value(0).toString().trimmed() + QStringLiteral(" Bomba:") +
              q.value(1).toString().trimmed() + QStringLiteral(" Bico:") + q.value(2).toString().trimmed() +
              QStringLiteral(" EI:") +
              FloatToStr(TAbastecimentoController::EncerranteInicialDoPeriodo(q.value(3).toInt())) +
              QStringLiteral(" EF:") + FloatToStr(ConsultaBanco::Numero(q.value(4))) + u' ' +
              q.value(5).toString().trimmed() +
              QStringLiteral(" VOL:") + FloatToStr(ConsultaBanco::Numero(q.value(6))));
        linha(iguais);
    }
    // The fuelings set aside (the till could not sell them): the manager decides them.
    ConsultaBanco::Executa(q, QStringLiteral("select ID, ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, "
                                             "VALOR_TOTAL, MOTIVO_RECUSA from ABASTECIMENTO where STATUS = 0 and "
                                             "MOTIVO_RECUSA is not null order by ID"));
    // The flag is true only for the first row, so the title prints once, and not at all when no
    // fueling was refused.
    for (bool primeiro = true; q.next(); primeiro = false) {
        if (primeiro) {
            linha(QStringLiteral("ABASTECIMENTOS RECUSADOS"));
            linha(iguais);
        }
        linha(QStringLiteral("Abast.:") + q.value(0).toString().trimmed() + QStringLiteral(" Bico:") +
              q.value(1).toString().trimmed() + u' ' + q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
              q.value(3).toTime().toString(QStringLiteral("hh:mm:ss")));
        linha(QStringLiteral("VOL:") + FloatToStr(ConsultaBanco::Numero(q.value(4))) + QStringLiteral(" VALOR:") +
              FormatCurr(QStringLiteral("#,##0.00"), ConsultaBanco::Moeda(q.value(5))));
        const QString motivo = q.value(6).toString().trimmed();
        // Cuts the reason into printer lines: 100 characters give lines of 48, 48 and 4. A reason
        // of blanks only is empty after trimming and prints no line.
        for (int i = 0; i < motivo.size(); i += 48)
            linha(motivo.mid(i, 48));
        linha(iguais);
    }
    ecf.FechaRelatorio();
    // Recorded only after the report has closed without an exception, so a print that failed
    // leaves no R06 entry from here.
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("N"));
}
