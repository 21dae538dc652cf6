#include "UCargaPDV.h"

#include "ArquivoCarga.h"
#include "ArquivoSeguro.h"
#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "LogImportacaoController.h"
#include "ParametrosConexao.h"
#include "RegistroCarga.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UDataModule.h"

#include "BancoController.h"
#include "CFOPController.h"
#include "ClienteController.h"
#include "ComponentesController.h"
#include "ConfiguracaoController.h"
#include "ContadorController.h"
#include "EmpresaController.h"
#include "FichaTecnicaController.h"
#include "ImpressoraController.h"
#include "OperadorController.h"
#include "PostoCarga.h"
#include "ProdutoController.h"
#include "ProdutoPromocaoController.h"
#include "ResolucaoController.h"
#include "TurnoController.h"
#include "UnidadeController.h"
#include "VendedorController.h"
#include "EntradaQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

Q_LOGGING_CATEGORY(lcCarga, "pdv.carga")

namespace {
int GFormsAbertos = 0;

// The record kinds of the load file and the store operation of each. A kind whose
// store writes with one statement at most (its reads aside) needs no savepoint of its
// own: the engine undoes a statement that fails, whole (a product line, the bulk of a
// large load).
struct TTipoRegistro {
    const char* Tipo;
    bool (*Grava)(const QString& vTupla);
    bool UmaEscrita = false;
};
const TTipoRegistro kTiposRegistro[] = {
    {"UNIDADE", &TUnidadeController::GravaCargaUnidadeProduto},
    {"PRODUTO", &TProdutoController::GravaCargaProduto, true},
    {"SITUACAO_CLI", &TSituacaoClienteController::GravaCargaSituacaoCliente},
    {"CLIENTE", &TClienteController::GravaCargaCliente},
    {"EMPRESA", &TEmpresaController::GravaCargaEmpresa},
    {"CONTADOR", &TContadorController::GravaCargaContador},
    {"TURNO", &TTurnoController::GravaCargaTurno},
    {"FUNCIONARIO", &TVendedorController::GravaCargaFuncionario},
    {"OPERADOR", &TOperadorController::GravaCargaOperador},
    {"BANCO", &TBancoController::GravaCargaBanco},
    {"PROMOCAO", &TProdutoPromocaoController::GravaCargaProdutoPromocao},
    {"RESOLUCAO", &TResolucaoController::GravaCargaResolucao},
    {"COMPONENTES", &TComponentesController::GravaCargaComponentes},
    {"IMPRESSORA", &TImpressoraController::GravaCargaImpressora},
    {"CONFIGURACAO", &TConfiguracaoController::GravaCargaConfiguracao},
    {"CFOP", &TCFOPController::GravaCargaCFOP},
    {"FICHA", &TFichaTecnicaController::GravaCargaFichaTecnica},
    {"PERFIL_UNIDADE", &TEmpresaController::GravaCargaPerfilUnidade},
    {"BOMBA", &TPostoCargaController::GravaCargaBomba},
    {"TANQUE", &TPostoCargaController::GravaCargaTanque},
    {"BICO", &TPostoCargaController::GravaCargaBico},
    {"LACRE", &TPostoCargaController::GravaCargaLacre},
};

const TTipoRegistro* TipoRegistro(const QString& Tipo)
{
    for (const TTipoRegistro& t : kTiposRegistro)
        if (Tipo == QLatin1String(t.Tipo))
            return &t;
    return nullptr;
}

const QStringList& TiposRegistro()
{
    static const QStringList tipos = [] {
        QStringList t;
        for (const TTipoRegistro& r : kTiposRegistro)
            t << QLatin1String(r.Tipo);
        return t;
    }();
    return tipos;
}


QString PastaRemota() { return IncluiDelimitador(FDataModule ? FDataModule->RemoteAppPath : QString()); }

// A file as the poll meets it: its size and times (empty when it does not exist).
QString AssinaturaArquivo(const QString& Arquivo)
{
    const QFileInfo f(Arquivo);
    if (!f.exists() && !f.isSymLink())
        return QString();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(f.size())
        .arg(f.lastModified().toMSecsSinceEpoch())
        .arg(f.metadataChangeTime().toMSecsSinceEpoch())
        .arg(f.symLinkTarget());
}

// The load file whose import failed, as it was then.
QString GCargaRecusada;

// A refused line in the import log and the program's log: nothing of it but its number,
// its kind (Tipo, empty when the till does not know it) and the reason. A reason in the
// database's words (DoBanco) may quote the line's values: it goes without them, and for a
// line that may hold a password (TArquivoCarga::PodeTerSenha) not at all; any reason
// goes without what TArquivoCarga::Guardavel blanks.
void RegistraRecusa(int Numero, const QString& Tipo, const QString& Motivo, bool DoBanco, const QString& Linha)
{
    QString motivo = TArquivoCarga::SemOcultos(Motivo, Linha, TiposRegistro());
    if (DoBanco)
        motivo = TArquivoCarga::PodeTerSenha(Linha, TiposRegistro()) ? QStringLiteral("o banco de dados recusou o registro")
                                                                     : TArquivoCarga::SemCampos(motivo, Linha);
    const QString entrada =
        QStringLiteral("Linha %1: ").arg(Numero) + (Tipo.isEmpty() ? QString() : Tipo + QStringLiteral(": ")) + motivo;
    qCWarning(lcCarga).noquote() << "carga:" << entrada;
    TLogImportacaoController::GravaLogImportacao(entrada);
}

// Why the shared folder's load file was not imported, said on screen and in both logs;
// Destino: what became of the file.
void AvisaFalha(const QString& Motivo, const QString& Destino)
{
    qCWarning(lcCarga) << "carga não importada:" << Motivo;
    TLogImportacaoController::GravaLogImportacao(QStringLiteral("Carga não importada: ") + Motivo);
    Dialogs::Aviso(QStringLiteral("A carga da retaguarda não foi importada: %1\n%2").arg(Motivo, Destino));
}
}  // namespace

// Each commit costs what does not grow with its lines: the pages the batch shares with
// the one before (the indexes' last leaves, the table's pointer page, the transaction
// inventory) written again, each a synced write under forced writes, and the
// protected-table counts refreshed by counting every row of those tables. At 1,000 lines
// the commits were a third of a large load's page writes and made the counting grow with
// the square of its size. A batch still ends well before the engine's 30 s lock wait
// would fail another connection waiting on its rows.
int TFCargaPDV::LinhasPorLote = 20000;

TFCargaPDV::TFCargaPDV(QWidget* Parent) : QDialog(Parent)
{
    ++GFormsAbertos;
    setObjectName(QStringLiteral("FCargaPDV"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(ProgressBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Liga(Timer1, &QTimer::timeout, this, &TFCargaPDV::Timer1Timer);
    const QRect tela = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
    setGeometry(tela.x(), tela.bottom() - 30, tela.width(), 30);
}

TFCargaPDV::~TFCargaPDV() { --GFormsAbertos; }

bool TFCargaPDV::Aberto() { return GFormsAbertos > 0; }

QString TFCargaPDV::PathCarga()
{
    return CaminhoLocal(PastaRemota() + QStringLiteral("Caixa") + QString::number(gConfiguracao.IdCaixa) +
                        QStringLiteral("\\carga.txt"));
}

QString TFCargaPDV::PathSemaforo()
{
    return CaminhoLocal(PastaRemota() + QStringLiteral("Caixa") + QString::number(gConfiguracao.IdCaixa) +
                        QStringLiteral("\\semaforo"));
}

void TFCargaPDV::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    QDir().mkpath(PastaPrograma() + QStringLiteral("Script"));
    Timer1->start();
} catch (...) {
    FalhaNaEntrada();
}

bool TFCargaPDV::ImportaCarga(const QString& RemoteApp)
{
    MotivoFalha.clear();
    CargaGrande = false;
    try {
        CriaPasta(PastaPrograma() + QStringLiteral("Script"));
    } catch (const Exception& e) {
        MotivoFalha = e.Message();
        return false;
    }
    const ParametrosConexao::TConexaoIni ini = ParametrosConexao::LeIni();
    TArquivoCarga arquivo(ini.LimiteCarga, ini.LimiteLinhaCarga, TiposRegistro());
    if (!arquivo.Copia(RemoteApp, PastaPrograma() + QStringLiteral("Script/carga.txt"))) {
        MotivoFalha = arquivo.Motivo();
        CargaGrande = arquivo.Grande();
        return false;
    }
    ProgressBar1->setMaximum(arquivo.Linhas());
    ProgressBar1->setValue(0);
    const int passoBarra = std::max(1, arquivo.Linhas() / 100);

    QSqlDatabase db = FDataModule->Conexao();
    int noLote = 0;
    // The open transaction's prepared statements and lookups.
    std::optional<TLoteCarga> lote;
    const auto confirma = [&] {
        lote.reset();
        FDataModule->AtualizaQtdeTotais();
        if (!db.commit())
            throw Exception(QStringLiteral("Falha ao gravar a carga: ") + db.lastError().text());
        noLote = 0;
    };
    try {
        QString linha;
        int numero = 0;
        bool longa = false;
        while (arquivo.Proxima(linha, numero, longa)) {
            if (linha.endsWith(u'\r'))
                linha.chop(1);
            const QString original = linha;
            const QString tipo = Biblioteca::SeparaCampo(QStringLiteral("|"), linha);
            if (numero % 100 == 1) {
                // The screen's events every hundred lines; the bar, which paints the whole
                // strip again, every hundredth of the file.
                if (numero - ProgressBar1->value() >= passoBarra)
                    ProgressBar1->setValue(numero);
                QCoreApplication::processEvents();
            }
            // An empty line holds no record; any other line is stored or logged.
            if (original.isEmpty())
                continue;
            const TTipoRegistro* registro = TipoRegistro(tipo);
            if (!registro) {
                arquivo.Recusada();
                RegistraRecusa(numero, QString(),
                               original.contains(u'|') ? QStringLiteral("tipo de registro desconhecido")
                                                       : QStringLiteral("linha sem tipo de registro"),
                               false, original);
                continue;
            }
            const QString invalido =
                longa ? QStringLiteral("linha maior que o limite de %1 bytes").arg(arquivo.LimiteLinha())
                : !arquivo.TextoInvalido().isEmpty() ? arquivo.TextoInvalido()
                                                     : TArquivoCarga::CampoInvalido(linha);
            if (!invalido.isEmpty()) {
                arquivo.Recusada();
                RegistraRecusa(numero, tipo, invalido, false, original);
                continue;
            }
            if (noLote == 0) {
                if (!db.transaction())
                    throw Exception(QStringLiteral("Falha ao iniciar a carga: ") + db.lastError().text());
                lote.emplace();
            }
            ++noLote;
            if (!registro->UmaEscrita)
                lote->Executa(QStringLiteral("SAVEPOINT CARGA"));
            bool gravou = false;
            TomaRecusaCarga();
            QString motivo;
            // (What escapes a store operation is taken as the database's words.)
            bool doBanco = true;
            try {
                gravou = registro->Grava(linha);
            } catch (const std::exception& e) {
                motivo = QString::fromUtf8(e.what());
            } catch (...) {
                motivo = QStringLiteral("erro desconhecido");
            }
            if (!gravou) {
                if (!registro->UmaEscrita)
                    lote->Executa(QStringLiteral("ROLLBACK TO SAVEPOINT CARGA"));
                if (motivo.isEmpty())
                    motivo = TomaRecusaCarga(&doBanco);
                arquivo.Recusada();
                RegistraRecusa(numero, tipo, motivo.isEmpty() ? QStringLiteral("registro recusado") : motivo, doBanco,
                               original);
            }
            if (noLote >= LinhasPorLote)
                confirma();
        }
        if (noLote > 0)
            confirma();
        ProgressBar1->setValue(ProgressBar1->maximum());
    } catch (...) {
        lote.reset();
        if (noLote > 0)
            db.rollback();
        throw;
    }
    arquivo.Conclui();
    return true;
}

void TFCargaPDV::FalhaCarga(const QString& Arquivo, const QString& Motivo)
{
    GCargaRecusada = AssinaturaArquivo(Arquivo);
    AvisaFalha(Motivo, QStringLiteral("O arquivo só será lido de novo quando for substituído."));
}

bool TFCargaPDV::CargaRecusada(const QString& Arquivo)
{
    return !GCargaRecusada.isEmpty() && GCargaRecusada == AssinaturaArquivo(Arquivo);
}

void TFCargaPDV::ImportaDaRetaguarda()
{
    const QString carga = PathCarga();
    bool importou = false;
    QString motivo;
    try {
        importou = ImportaCarga(carga);
        motivo = MotivoFalha;
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    if (importou) {
        GCargaRecusada.clear();
        if (QFile::remove(PathSemaforo()))
            QFile::remove(carga);
        return;
    }
    if (CargaGrande) {
        // Put aside with its time, so that the back office can send another file; its
        // semaphore goes with it.
        const QString recusada = QFileInfo(carga).path() + QStringLiteral("/carga-recusada-") +
                                 Agora().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".txt");
        if (QFile::rename(carga, recusada)) {
            QFile::remove(PathSemaforo());
            AvisaFalha(motivo, QStringLiteral("O arquivo foi movido para %1.").arg(recusada));
            return;
        }
    }
    FalhaCarga(carga, motivo);
}

void TFCargaPDV::ExecutaTarefa()
{
    switch (Tipo) {
    case 0:
        ImportaDaRetaguarda();
        break;
    case 1:
    case 2:
        if (Tipo == 1 ? ExportaCarga(PathCarga()) : ExportaCancelamentoCupom(PathCarga()))
            EnviaDiaParaRetaguarda();
        break;
    case 3: {
        const QString tabela = PastaPrograma() + QStringLiteral("Script/") + NomeArquivo;
        if (NomeArquivo.isEmpty() || !QFile::exists(tabela))
            break;
        if (ExportaTabela(tabela))
            EnviaDiaParaRetaguarda();
        QFile::remove(tabela);
        break;
    }
    case 4: {
        // The operator asked for it: a failure is said every time.
        QString motivo;
        try {
            if (ImportaCarga(PastaPenDrive + QStringLiteral("/carga.txt"))) {
                Dialogs::Informacao(QStringLiteral("Arquivo ") + PastaPenDrive + QStringLiteral("/carga.txt") + u'\n' +
                                    QStringLiteral("Importado com sucesso!"));
                break;
            }
            motivo = MotivoFalha;
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
        }
        qCWarning(lcCarga) << "carga do pen-drive não importada:" << motivo;
        Dialogs::Aviso(QStringLiteral("A carga não foi importada: ") + motivo);
        break;
    }
    case 5:
        TProdutoController::AtualizaEstoque([this](int Maximo, int Posicao) {
            ProgressBar1->setMaximum(Maximo);
            ProgressBar1->setValue(Posicao);
        });
        break;
    default:
        break;
    }
}

int TFCargaPDV::exec()
{
    if (FCaixa && TFCaixa::TeclasRepassadas(*this))
        return FCaixa->ExecutaAoLado(*this);
    return QDialog::exec();
}

void TFCargaPDV::Timer1Timer()
{
    Timer1->stop();
    try {
        ExecutaTarefa();
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "tarefa" << Tipo << e.what();
    }
    if (FCaixa)
        FCaixa->MostraStatus(FCaixa->StatusDoCaixa());
    QCoreApplication::processEvents();
    accept();
}
