/*
 * Sets up the printers, file writers, in-memory datasets and downloader, and takes the program
 * from the splash screen to the sale screen. The constructor only prepares these objects;
 * DataModuleCreate then reads Conexao.ini, opens the local connection, runs the schema upgrade and
 * shows the sale screen. BancoPAF, filled from Conexao.ini, selects the driver and parameter file,
 * so LeConexaoIni has to run before AbreConexaoLocal. The failure cause kept by AbreConexaoLocal
 * is what the connection dialog shows on its next round. Connections are shared by name through
 * Qt's registry, not held as members.
 */
#include "UDataModule.h"

#include "ConsultaModelo.h"
#include "TabelaMemoria.h"
#include "sintegra/ZIVoSintegra.h"

#include "Aplicacao.h"
#include "BancoDados.h"
#include "CertificadosPKCS11.h"
#include "Dialogs.h"
#include "Caminhos.h"
#include "Exception.h"
#include "IniFile.h"
#include "Globais.h"
#include "ParametrosConexao.h"
#include "ParametrosDFe.h"
#include "Relogio.h"
#include "Telas.h"
#include "UAtualizacao.h"
#include "UConfigConexao.h"
#include "USplash.h"
#include "DriversECF.h"
#include "ZIVoECF.h"
#include "paf/ZIVoPAF.h"
#include "UDataModuleBlocoX.h"
#include "UDataModuleSped.h"
#include "ZIVoPosPrinter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSqlError>
#include <QtDebug>
#include <QStandardItemModel>
#include <memory>

using namespace ParametrosConexao;

// These names are keys in Qt's process-wide connection registry, so no other code may register a
// connection under one of them.
const QString TFDataModule::NomeConexao = QStringLiteral("Conexao");
const QString TFDataModule::NomeConexaoBalcao = QStringLiteral("ConexaoBalcao");
const QString TFDataModule::NomeConexaoExt = QStringLiteral("ConexaoExt");
const QString TFDataModule::NomeRetaguarda = QStringLiteral("Retaguarda");
// Not opened as written: ConectaBcoMaster passes it through CaminhoLocal first.
const QString TFDataModule::ArquivoBancoMaster = QStringLiteral("C:\\QuellvarPDV\\ATUALIZACAO\\QUELLVARPDV.FDB");

// Members are initialised in the order the header declares them, whatever the order of this list,
// so an initialiser may rely only on members declared above its own. Objects given this as parent
// are deleted by the QObject base; the unique_ptr ones go earlier, with the members. No connection
// is configured or opened here.
TFDataModule::TFDataModule(QObject* Parent)
    : QObject(Parent),
      ZIVoECF(std::make_unique<TZIVoECF>()),
      ZIVoPosPrinter1(std::make_unique<TZIVoPosPrinter>()),
      ZIVoSintegra(std::make_unique<TZIVoSintegra>()),
      ZIVoBlocoX1(CriaZIVoBlocoX(this)),
      ZIVoPAF(std::make_unique<TZIVoPAF>()),
      ZIVoSPEDFiscal(CriaZIVoSPEDFiscal(this)),
      CDSNF(new QStandardItemModel(0, CDSNF_COLUNAS, this)),
      cdsTotalVEnda(new TTabelaMemoria({QStringLiteral("ID"), QStringLiteral("ID_ECF_VENDA_CABECALHO"),
                                         QStringLiteral("ID_ECF_TIPO_PAGAMENTO"), QStringLiteral("SERIE_ECF"),
                                         QStringLiteral("COO"), QStringLiteral("CCF"), QStringLiteral("GNF"),
                                         QStringLiteral("VALOR"), QStringLiteral("NSU"), QStringLiteral("ESTORNO"),
                                         QStringLiteral("REDE"), QStringLiteral("CARTAO_DC"), QStringLiteral("T"),
                                         QStringLiteral("TEMTEF"), QStringLiteral("CODPAGAMENTO")},
                                        this)),
      cdsDAVMANI(new QStandardItemModel(0, 1, this)),
      cdsAbastecimento(new TConsultaModelo(
          // Every pending fueling, one on a nozzle the till does not know too (set aside,
          // with its reason); the price is the pump's, as the fueling is charged.
          QStringLiteral("SELECT P.ID AS ID_PRODUTO, A.ID, T.NUMERO_TANQUE, COALESCE(B.NUMERO_BICO, A.N_BICO) AS "
                         "NUMERO_BICO, A.DATA_ABASTECIMENTO, A.HORA_ABASTATECIMENTO, P.DESCRICAO_PDV, "
                         "CASE WHEN A.VALOR_UNITARIO > 0 THEN A.VALOR_UNITARIO ELSE B.PRECO_BICO END AS PRECO_BICO, "
                         "A.VOLUME, A.VALOR_TOTAL, A.SELECAO_ABASTECIMENTO, A.N_BICO, A.MOTIVO_RECUSA FROM ABASTECIMENTO A "
                         "LEFT JOIN BICO B ON B.ID = A.ID_BICO LEFT JOIN TANQUE T ON T.ID = B.ID_TANQUE "
                         "LEFT JOIN PRODUTO P ON P.ID = T.ID_PRODUTO WHERE A.STATUS = 0 ORDER BY A.ID"),
          this)),
      cdsBico(new TConsultaModelo(QStringLiteral("SELECT * FROM BICO"), this)),
      temporaria(new TTabelaMemoria({QStringLiteral("cod"), QStringLiteral("codigo"), QStringLiteral("qtde"),
                                      QStringLiteral("cancelado"), QStringLiteral("idproduto")},
                                     this)),
      temppagamento(new TTabelaMemoria({QStringLiteral("VALOR"), QStringLiteral("PAGAMENTO")}, this)),
      CDSResumo(new QStandardItemModel(0, 4, this)),
      cdsQuitacao(new QStandardItemModel(this))
{
    ZIVoPAF->SetPath(PastaPrograma());
    ZIVoPAF->SetLinesBuffer(1000);
    ZIVoPAF->SetAssinarArquivo(false);

    // The fiscal printer drivers, before the component takes a model.
    RegistraDriversECF();
    TZIVoECF& ecf = *ZIVoECF;
    ecf.SetReTentar(false);
    ecf.SetMsgAguarde(QStringLiteral("Aguardando a resposta da Impressora: %d segundos"));
    ecf.SetMsgTrabalhando(QStringLiteral("Impressora está trabalhando"));
    // The placeholders are filled by position: a text first, then the number of the copy. A
    // reworded message has to keep their kinds and order.
    ecf.SetMsgRelatorio(QStringLiteral("Imprimindo %s  %dª Via "));
    ecf.SetMsgPausaRelatorio(QStringLiteral("Destaque a %dª via, <ENTER> proxima, %d seg."));
    ecf.SetMaxLinhasBuffer(3);
    ecf.SetPaginaDeCodigo(28591);
    ecf.Device()->SetHandShake(hsRTS_CTS);
    ecf.Device()->SetHardFlow(true);
    ecf.ConfigBarras()->MostrarCodigo = true;
    ecf.ConfigBarras()->LarguraLinha = 3;
    ecf.ConfigBarras()->Altura = 10;
    ecf.ConfigBarras()->Margem = 0;
    ecf.InfoRodapeCupom()->Imposto.ModoCompacto = false;
    ecf.SetQuebraLinhaRodape(false);
    ecf.SetOnMsgPoucoPapel([this](QObject* Sender) { ZIVoECFMsgPoucoPapel(Sender); });
    // These three ask the component when they are called, not now, so building the module reads
    // nothing from the printer through them. They capture this and must not be called once the
    // module is gone.
    ECFNumSerie = [this] { return ZIVoECF->NumSerie(); };
    ECFDataHoraUltimaReducaoZ = [this] { return ZIVoECF->DataHoraUltimaReducaoZ(); };
    ECFDataHora = [this] { return ZIVoECF->DataHora(); };

    // Starting values only: CarregaConfigImpressao replaces them before printing, the paper cut
    // for one going from off to on.
    TZIVoPosPrinter& pos = *ZIVoPosPrinter1;
    pos.SetModelo(ppEscBematech);
    pos.SetPorta(QStringLiteral("COM5"));
    pos.ConfigQRCode()->SetTipo(2);
    pos.ConfigQRCode()->SetLarguraModulo(4);
    pos.ConfigQRCode()->SetErrorLevel(0);
    pos.LinhasEntreCupons = 1;
    pos.CortaPapel = false;
    pos.ControlePorta = true;

    // The labels follow the CDSNF_ enum one for one, 30 in all: CDSNF_CST is 26 and "CST" is the
    // 27th label. A column added to one has to go into the other at the same place, or the headers
    // no longer name the cells that code reaches through the enum.
    CDSNF->setHorizontalHeaderLabels(
        {QStringLiteral("ITEM"), QStringLiteral("GTIN"), QStringLiteral("DESCRICAO_PDV"), QStringLiteral("QUANTIDADE"),
         QStringLiteral("VALOR_UNITARIO"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("ID_PRODUTO"),
         QStringLiteral("CFOP"), QStringLiteral("BASE_ICMS"), QStringLiteral("TAXA_ICMS"), QStringLiteral("ICMS"),
         QStringLiteral("ICMS_OUTRAS"), QStringLiteral("ICMS_ISENTO"), QStringLiteral("TAXA_DESCONTO"),
         QStringLiteral("DESCONTO"), QStringLiteral("TAXA_ISSQN"), QStringLiteral("ISSQN"), QStringLiteral("TAXA_PIS"),
         QStringLiteral("PIS"), QStringLiteral("TAXA_COFINS"), QStringLiteral("COFINS"),
         QStringLiteral("TAXA_ACRESCIMO"), QStringLiteral("ACRESCIMO"), QStringLiteral("TAXA_IPI"),
         QStringLiteral("IPI"), QStringLiteral("CANCELADO"), QStringLiteral("CST"), QStringLiteral("ECF_ICMS_ST"),
         QStringLiteral("TOTALIZADOR_PARCIAL"), QStringLiteral("MOVIMENTA_ESTOQUE")});
    cdsDAVMANI->setHorizontalHeaderLabels({QStringLiteral("NUMDAV")});
    // The query gives as PRECO_BICO the fueling's own unit price when that is above 0, else the
    // nozzle's: 5.799 recorded against 5.899 on the nozzle gives 5.799, while a null or 0 gives
    // 5.899. Three decimals keep the last digit of such a price visible; the total is money and
    // takes two.
    cdsAbastecimento->DefineMascara(QStringLiteral("PRECO_BICO"), QStringLiteral("0.000"));
    cdsAbastecimento->DefineMascara(QStringLiteral("VOLUME"), QStringLiteral("0.000"));
    cdsAbastecimento->DefineMascara(QStringLiteral("VALOR_TOTAL"), QStringLiteral("0.00"));
    CDSResumo->setHorizontalHeaderLabels(
        {QStringLiteral("TIPO_PAGAMENTO"), QStringLiteral("CALCULADO"), QStringLiteral("DECLARADO"), QStringLiteral("DIFERENCA")});

    fZIVoDownload.TimeOut = 90000;
    // The generic lambdas pass on whatever the event delivers, so the handler's parameter list has
    // to match the event's. They run in the thread that downloads, which is why the handlers queue
    // their changes to the screen.
    fZIVoDownload.OnHookStatus = [this](auto... Args) { fZIVoDownloadHookStatus(Args...); };
    fZIVoDownload.OnHookMonitor = [this](auto... Args) { fZIVoDownloadHookMonitor(Args...); };
    fZIVoDownload.OnAfterDownload = [this](TZIVoDownload* Sender) { fZIVoDownloadAfterDownload(Sender); };
}

// The update thread has to end first, because fZIVoDownload is destroyed with the members right
// after this body.
TFDataModule::~TFDataModule()
{
    // The update thread uses the download component.
    Atualizacao::Encerra();
    RemoveConexao(NomeConexao);
    RemoveConexao(NomeConexaoBalcao);
    RemoveConexao(NomeConexaoExt);
    RemoveConexao(NomeRetaguarda);
    // The global is cleared only when it points here, so destroying a second module leaves the one
    // in use reachable.
    if (FDataModule == this)
        FDataModule = nullptr;
}

// Each accessor looks its name up again on every call, so a caller gets the connection as last
// configured, even after it was removed and added anew.
QSqlDatabase TFDataModule::Conexao() const { return ParametrosConexao::Conexao(NomeConexao); }
QSqlDatabase TFDataModule::ConexaoBalcao() const { return ParametrosConexao::Conexao(NomeConexaoBalcao); }
QSqlDatabase TFDataModule::ConexaoExt() const { return ParametrosConexao::Conexao(NomeConexaoExt); }
QSqlDatabase TFDataModule::Retaguarda() const { return ParametrosConexao::Conexao(NomeRetaguarda); }

// Only registers the connection; opening it is left to the caller. The file is read before
// anything is removed, so an unreadable file leaves an earlier Retaguarda in place.
bool TFDataModule::ConfiguraRetaguarda()
{
    QStringList parametros;
    try {
        parametros = TArquivoParametros::Carrega(CaminhoLocal(QStringLiteral("FBConexao.txt"))).Linhas();
    } catch (const Exception&) {
        return false;
    }
    // Qt keeps one connection per name, so the old one goes before addDatabase registers the name
    // again.
    RemoveConexao(NomeRetaguarda);
    QSqlDatabase db = QSqlDatabase::addDatabase(BancoDados::DriverQt(BancoDados::bdFirebird), NomeRetaguarda);
    BancoDados::AplicaParametros(db, BancoDados::bdFirebird, parametros);
    return true;
}

// Each failing branch returns right after Terminate, so that neither the schema upgrade nor the
// sale screen runs without a usable local database. A back office that cannot be reached does not
// stop the start-up.
void TFDataModule::DataModuleCreate()
{
    FSplash = new TFSplash;
    FSplash->show();
    FSplash->raise();
    FSplash->Mensagem(QStringLiteral("Conectando a Base de Dados..."), false);
    try {
        Conexao().close();
        LeConexaoIni();
        // Lets the splash screen paint before the connection attempt, which blocks this thread.
        QCoreApplication::processEvents();
        if (AbreConexaoLocal()) {
            FSplash->Mensagem(QStringLiteral("Conectando a Base de Dados local..."));
            ConectaBalcaoInicio();
        } else if (!ConfiguraConexaoLocal()) {
            // Cancelled.
            ZIVoECF->Desativar();
            QCoreApplication::processEvents();
            TAplicacao::Terminate(0);
            return;
        }
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        TAplicacao::Terminate(1);
        return;
    }
    // Runs with the local connection open, as the upgrade needs it. An exception ends the start-up
    // here, so the sale screen never works on a schema whose upgrade failed.
    try {
        if (AtualizaBanco)
            AtualizaBanco();
        else
            FSplash->AtualizaBanco();
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        TAplicacao::Terminate(1);
        return;
    }
    // Outside both try blocks: an exception that leaves the sale screen goes on to the caller and
    // is not reported as a start-up failure.
    TelaVenda::Executa();
}

// Runs at start-up and again after each confirmed connection dialog, so what it sets has to bear
// being set twice.
void TFDataModule::LeConexaoIni()
{
    const TConexaoIni ini = LeIni();
    BancoPAF = ini.BD;
    RemoteAppPath = ini.RemoteApp;
    EmpresaID = ini.Empresa;
    basedados = BancoPAF;
    CertificadosPKCS11::DefineModulo(ini.ModuloCertificado);
    // The values are matched by position. The two time limits are multiplied by 1000, so 30 in
    // Conexao.ini is passed as 30000; LimiteRespostaDFe goes through unscaled.
    ParametrosDFe::Define({ini.ArquivoCA, ini.BlocoXURLProducao, ini.BlocoXURLHomologacao, ini.BlocoXNameSpace,
                           ini.LimiteRespostaDFe, ini.PrazoRespostaDFe * 1000, ini.PrazoConexaoDFe * 1000});
    // The components made with the module take them too (those made later start with them).
    ParametrosDFe::Aplica(*this);
}

// Works in stages: kind from BancoPAF, parameter file, configuration, opening. The first stage
// that fails stores its cause and returns false, so the caller needs no exception handling for
// these cases.
bool TFDataModule::AbreConexaoLocal()
{
    // Neither kind, or no parameter file: the connection cannot open.
    BancoDados::TipoBanco tipo;
    QStringList parametros;
    // Returns false itself, so that each failing stage can log, keep the cause and leave in one
    // statement.
    const auto falha = [this](const QString& Causa) {
        FFalhaConexao = Causa;
        qWarning().noquote() << "Banco de dados local:" << Causa;
        return false;
    };
    if (!BancoDados::TipoPorNome(BancoPAF, tipo)) {
        // Without this a connection configured in an earlier round would stay registered and could
        // be used although the settings no longer describe it.
        RemoveConexao(NomeConexao);
        return falha(QStringLiteral("Conexao.ini [SGBD] BD não é FIREBIRD nem MYSQL: \"%1\"").arg(BancoPAF));
    }
    try {
        // The second argument picks the file: false for the local database, true for the back
        // office, as in ConectaBalcao.
        parametros = TArquivoParametros::Carrega(ArquivoParametros(tipo, false)).Linhas();
    } catch (const Exception& e) {
        RemoveConexao(NomeConexao);
        return falha(e.Message());
    }
    QSqlDatabase db;
    try {
        db = ConfiguraConexao(NomeConexao, tipo, parametros);
    } catch (const Exception& e) {  // a parameter refused (a role that is no plain name)
        return falha(e.Message());
    }
    QCoreApplication::processEvents();
    if (!db.open())
        return falha(db.lastError().text());
    // Drops the cause of an earlier round, so a dialog shown later cannot repeat it.
    FFalhaConexao.clear();
    return true;
}

// The outcome is only shown on the splash screen; the start-up goes on either way.
void TFDataModule::ConectaBalcaoInicio()
{
    if (ConectaBalcao())
        FSplash->Mensagem(QStringLiteral("Conectando ao Balcão..."));
    else
        FSplash->Mensagem(QStringLiteral("Falha ao conectar ao Balcão"));
}

// Entered after a failed AbreConexaoLocal, whose cause the first dialog shows. Each round shows
// the dialog, reads Conexao.ini again and retries; the loop has no limit and ends only with an
// open connection or a dialog that is not accepted.
bool TFDataModule::ConfiguraConexaoLocal()
{
    for (;;) {
        FSplash->lbMensagem->setText(QStringLiteral("Falha ao tentar conectar a Base de Dados"));
        QCoreApplication::processEvents();
        Dorme(500);
        int resultado;
        {
            // The inner block destroys the dialog before the next attempt, so only its result is
            // carried out of it.
            std::unique_ptr<TFConfigConexao> dialogo(new TFConfigConexao);
            FConfigConexao = dialogo.get();
            dialogo->MostraFalha(FFalhaConexao);
            resultado = Dialogs::Executa(*dialogo);
        }
        if (resultado != QDialog::Accepted)
            return false;
        FSplash->imgBanco->show();
        QCoreApplication::processEvents();
        Dorme(500);
        // The program goes on with what was confirmed (the local kind may have
        // changed); when that does not open, the dialog comes back.
        LeConexaoIni();
        if (AbreConexaoLocal())
            return true;
    }
}

// Reports nothing, so a caller has to check that ConexaoExt is open before using it. The
// parameters are built here as the same "Name=value" lines that the parameter files hold.
void TFDataModule::ConectaBcoMaster()
{
    RemoveConexao(NomeConexaoExt);
    const TIniFile ini(ArquivoIni());
    QSqlDatabase db = ConfiguraConexao(NomeConexaoExt, BancoDados::bdFirebird,
                                       {QStringLiteral("Database=") + CaminhoLocal(ArquivoBancoMaster),
                                        QStringLiteral("User_Name=sysdba"),
                                        QStringLiteral("Password=") +
                                            ini.ReadString(QStringLiteral("ATUALIZACAO"), QStringLiteral("SENHABANCO"))});
    // Qt reads the options when the connection opens, so they are set before open. The call
    // replaces the whole option string, including whatever the configuration put there.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1252;ISC_DPB_SQL_DIALECT=3"));
    if (!db.open())
        db.close();
}

// Reads Conexao.ini on each call, so a changed BDBalcao takes effect without a restart. The
// current connection is closed first: after a false result the back office is not left open on the
// former settings.
bool TFDataModule::ConectaBalcao()
{
    try {
        ConexaoBalcao().close();
        BancoDados::TipoBanco tipo;
        if (!BancoDados::TipoPorNome(LeIni().BDBalcao, tipo))
            return false;
        const TArquivoParametros arquivo = TArquivoParametros::Carrega(ArquivoParametros(tipo, true));
        // Configures and opens in one step; the handle is temporary, and the connection stays open
        // in Qt's registry under its name.
        return ConfiguraConexao(NomeConexaoBalcao, tipo, arquivo.Linhas()).open();
    } catch (const std::exception&) {
        return false;
    }
}

// Stays bound although empty, since the bound event is what keeps the component from showing its
// own message box.
void TFDataModule::ZIVoECFMsgPoucoPapel(QObject* Sender) {}
