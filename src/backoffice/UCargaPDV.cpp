#include "UCargaPDV.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "LogImportacaoController.h"
#include "RegistroCarga.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

Q_LOGGING_CATEGORY(lcCarga, "pdv.carga")

namespace {
int GFormsAbertos = 0;

// The record kinds of the load file and the store operation of each.
struct TTipoRegistro {
    const char* Tipo;
    bool (*Grava)(const QString& vTupla);
};
const TTipoRegistro kTiposRegistro[] = {
    {"UNIDADE", &TUnidadeController::GravaCargaUnidadeProduto},
    {"PRODUTO", &TProdutoController::GravaCargaProduto},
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
};

const TTipoRegistro* TipoRegistro(const QString& Tipo)
{
    for (const TTipoRegistro& t : kTiposRegistro)
        if (Tipo == QLatin1String(t.Tipo))
            return &t;
    return nullptr;
}

// Lines per transaction of an import.
constexpr int kLinhasPorLote = 1000;

QString PastaRemota() { return IncluiDelimitador(FDataModule ? FDataModule->RemoteAppPath : QString()); }
}  // namespace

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
    connect(Timer1, &QTimer::timeout, this, &TFCargaPDV::Timer1Timer);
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
{
    QDialog::showEvent(Evento);
    QDir().mkpath(PastaPrograma() + QStringLiteral("Script"));
    Timer1->start();
}

bool TFCargaPDV::ImportaCarga(const QString& RemoteApp)
{
    QDir().mkpath(PastaPrograma() + QStringLiteral("Script"));
    const QString copia = PastaPrograma() + QStringLiteral("Script/carga.txt");
    QFile::remove(copia);
    if (!QFile::copy(RemoteApp, copia))
        return false;
    QFile arquivo(copia);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    QStringList linhas = DecodificaPagina(arquivo.readAll(), 1252).split(u'\n');
    arquivo.close();
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    ProgressBar1->setMaximum(int(linhas.size()));
    ProgressBar1->setValue(0);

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
        for (int i = 0; i < linhas.size(); ++i) {
            QString linha = linhas[i];
            if (linha.endsWith(u'\r'))
                linha.chop(1);
            ProgressBar1->setValue(i + 1);
            const QString log = linha.left(250);
            const QString tipo = Biblioteca::SeparaCampo(QStringLiteral("|"), linha);
            if (i % 100 == 0)
                QCoreApplication::processEvents();
            const TTipoRegistro* registro = TipoRegistro(tipo);
            if (!registro)
                continue;
            if (noLote == 0) {
                if (!db.transaction())
                    throw Exception(QStringLiteral("Falha ao iniciar a carga: ") + db.lastError().text());
                lote.emplace();
            }
            ++noLote;
            lote->Executa(QStringLiteral("SAVEPOINT CARGA"));
            bool gravou = false;
            try {
                gravou = registro->Grava(linha);
            } catch (const std::exception& e) {
                qCWarning(lcCarga) << tipo << e.what();
            } catch (...) {
                qCWarning(lcCarga) << tipo << "erro desconhecido";
            }
            if (!gravou) {
                lote->Executa(QStringLiteral("ROLLBACK TO SAVEPOINT CARGA"));
                TLogImportacaoController::GravaLogImportacao(log);
            }
            if (noLote == kLinhasPorLote)
                confirma();
        }
        if (noLote > 0)
            confirma();
    } catch (...) {
        lote.reset();
        if (noLote > 0)
            db.rollback();
        throw;
    }
    return true;
}

void TFCargaPDV::ExecutaTarefa()
{
    switch (Tipo) {
    case 0:
        if (ImportaCarga(PathCarga()) && QFile::remove(PathSemaforo()))
            QFile::remove(PathCarga());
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
    case 4:
        if (ImportaCarga(PastaPenDrive + QStringLiteral("/carga.txt")))
            Dialogs::Informacao(QStringLiteral("Arquivo ") + PastaPenDrive + QStringLiteral("/carga.txt") + u'\n' +
                                QStringLiteral("Importado com sucesso!"));
        break;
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

void TFCargaPDV::Timer1Timer()
{
    Timer1->stop();
    try {
        ExecutaTarefa();
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "tarefa" << Tipo << e.what();
    }
    if (FCaixa)
        FCaixa->MostraStatus(QStringLiteral("CAIXA ABERTO"));
    QCoreApplication::processEvents();
    accept();
}
