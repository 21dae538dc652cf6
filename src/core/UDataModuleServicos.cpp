// The data module's services: the row counts of the protected tables, the
// back-office settings, the receipt printer's set-up, the management-report
// counter and the handlers of its item tables.
#include "UDataModule.h"

#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Cores.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "ParametrosConexao.h"
#include "Telas.h"
#include "UConsultaVendedor.h"
#include "ZIVoECF.h"
#include "ZIVoPosPrinter.h"

#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

const QString TFDataModule::ArquivoBalanca = QStringLiteral("C:\\Corvessa\\Balanca.ini");

namespace {

// The speed of a receipt or kitchen printer configured without one (a serial port's
// usual 9600).
constexpr int kVelocidadePadrao = 9600;

// ---- protected tables

enum TBanco { bcLocal, bcBalcao };

// One code of VERIFICACAO: the table it counts (and the table added to it), where,
// whether AtualizaQtdeTotais refreshes it, and the table that counts the rows written
// while the program runs (a row each, by a trigger), which the stored count leaves out.
struct TTabelaProtegida {
    const char* Tipo;
    const char* Tabela;
    const char* Soma;
    TBanco Banco;
    bool Atualiza;
    const char* Contados = nullptr;
};

// The only tables whose rows are counted; their names never come from elsewhere.
const TTabelaProtegida kProtegidas[] = {
    {"PRD", "PRODUTO", nullptr, bcLocal, true},
    {"DVC", "DAV_CABECALHO", nullptr, bcBalcao, true},
    {"DVT", "DAV_DETALHE", nullptr, bcBalcao, true},
    {"R01", "R01", nullptr, bcLocal, true},
    {"R02", "R02", nullptr, bcLocal, true},
    {"R03", "R03", nullptr, bcLocal, true},
    {"R04", "ECF_VENDA_CABECALHO", nullptr, bcLocal, true},
    {"R05", "ECF_VENDA_DETALHE", nullptr, bcLocal, true},
    {"R06", "R06", nullptr, bcLocal, true},
    {"R07", "ECF_TOTAL_TIPO_PGTO", nullptr, bcLocal, true},
    // The pump automation writes fuelings while the program runs.
    {"C2", "ABASTECIMENTO", nullptr, bcLocal, true, "ABASTECIMENTO_CONTAGEM"},
    {"A2", "M_PAGAMENTOS", nullptr, bcLocal, true},
    {"S2", "S2", "COMANDA_CABECALHO", bcLocal, true},
    {"S3", "S3", "COMANDA_DETALHE", bcLocal, true},
    {"H2", "REGISTROH2", nullptr, bcLocal, true},
    {"U1", "ECF_EMPRESA", nullptr, bcLocal, false},
    {"D4", "D4", nullptr, bcBalcao, false},
};

// The protected table named Nome (any case), by the spelling of the schema; null when
// Nome is none of them. Entrada, when given, gets its code's entry.
const char* TabelaProtegida(const QString& Nome, const TTabelaProtegida** Entrada = nullptr)
{
    for (const TTabelaProtegida& t : kProtegidas)
        for (const char* tabela : {t.Tabela, t.Soma})
            if (tabela && Nome.compare(QLatin1String(tabela), Qt::CaseInsensitive) == 0) {
                if (Entrada)
                    *Entrada = &t;
                return tabela;
            }
    return nullptr;
}

// The rows of one protected table (a name of kProtegidas) on Db.
qint64 ContaLinhas(QSqlDatabase Db, const char* Tabela)
{
    QSqlQuery q(Db);
    ConsultaBanco::Executa(q, QStringLiteral("Select count(*) as qtde From ") + QLatin1String(Tabela));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The rows of T's table that its stored count holds: all of them, less those its
// trigger counted as they were written (none on a database made before that table).
qint64 LinhasGuardadas(QSqlDatabase Db, const TTabelaProtegida& T, const char* Tabela)
{
    qint64 linhas = ContaLinhas(Db, Tabela);
    if (T.Contados && qstrcmp(Tabela, T.Tabela) == 0) {
        QSqlQuery q(Db);
        if (q.exec(QStringLiteral("Select count(*) From ") + QLatin1String(T.Contados)) && q.next())
            linhas -= q.value(0).toLongLong();
    }
    return linhas;
}

QString PrimeiroCaractere(const QString& Texto) { return Texto.left(1); }

// The receipt printer's command set by the model name the back office stores.
bool ModeloPosPorNome(const QString& Nome, TZIVoPosPrinterModelo& Modelo)
{
    static const struct {
        const char* Nome;
        TZIVoPosPrinterModelo Modelo;
    } modelos[] = {
        {"ppTexto", ppTexto},         {"ppEscPosEpson", ppEscPosEpson}, {"ppEscBematech", ppEscBematech},
        {"ppEscDaruma", ppEscDaruma}, {"ppEscElgin", ppEscVox},         {"ppEscDiebold", ppEscDiebold},
    };
    for (const auto& m : modelos)
        if (Nome == QLatin1String(m.Nome)) {
            Modelo = m.Modelo;
            return true;
        }
    return false;
}

}  // namespace

// ---- protected-table row counts

void TFDataModule::AtualizaQtdeTotais(const QString& pStrTabela)
{
    Q_UNUSED(pStrTabela);
    // The counts as stored, to write only those that changed: each update committed by
    // itself was three synced page writes under forced writes (the start refreshes every
    // count, mostly to the same values).
    QSqlDatabase local = Conexao();
    QHash<QString, QVariant> guardadas;
    {
        QSqlQuery q(local);
        ConsultaBanco::Executa(q, QStringLiteral("Select TIPO, QTDE from VERIFICACAO"));
        while (q.next())
            guardadas.insert(q.value(0).toString(), q.value(1));
    }
    QList<std::pair<const char*, qint64>> mudadas;
    // The changed ones in one transaction, or in the one open on the connection (an
    // import's batch): Firebird's driver refuses to begin a second one, where MySQL would
    // commit the open one at the begin, so there each goes as before.
    const auto grava = [&local, &mudadas] {
        if (mudadas.isEmpty())
            return;
        const bool propria = local.driverName() == QLatin1String("QIBASE") && local.transaction();
        try {
            QSqlQuery q(local);
            for (const auto& [tipo, qtde] : std::as_const(mudadas))
                ConsultaBanco::Executa(q, QStringLiteral("Update VERIFICACAO set QTDE=? where TIPO=?"),
                                       {qtde, QLatin1String(tipo)});
        } catch (...) {
            if (propria)
                local.rollback();
            throw;
        }
        if (propria && !local.commit()) {
            const QString erro = local.lastError().text();
            local.rollback();
            throw Exception(QStringLiteral("Não foi possível gravar as contagens das tabelas protegidas: ") + erro);
        }
    };
    for (const TTabelaProtegida& t : kProtegidas) {
        if (!t.Atualiza)
            continue;
        // A back-office table the back office cannot give now keeps its count; the
        // local ones are counted all the same.
        QSqlDatabase db = local;
        if (t.Banco == bcBalcao) {
            try {
                db = ConsultaBanco::Balcao();
            } catch (const std::exception& E) {
                qWarning().noquote() << "Contagem de" << t.Tabela << "mantida:" << E.what();
                continue;
            }
        }
        qint64 qtde = 0;
        try {
            qtde = LinhasGuardadas(db, t, t.Tabela);
            if (t.Soma)
                qtde += ContaLinhas(db, t.Soma);
        } catch (...) {
            // The refresh stops at a table it cannot count: the counts before it are kept.
            grava();
            throw;
        }
        const QVariant guardada = guardadas.value(QLatin1String(t.Tipo));
        if (!guardadas.contains(QLatin1String(t.Tipo)) || guardada.isNull() || guardada.toLongLong() != qtde)
            mudadas.append({t.Tipo, qtde});
    }
    grava();
}

bool TFDataModule::ExisteVerificao(const QString& Tipo, const QString& Tabela, QSqlDatabase ConexaoLocal)
{
    const TTabelaProtegida* entrada = nullptr;
    const char* tabela = TabelaProtegida(Tabela, &entrada);
    if (!tabela)
        throw Exception(QStringLiteral("Tabela sem contagem de verificação: %1").arg(Tabela));

    QSqlQuery q(Conexao());
    ConsultaBanco::Executa(q, QStringLiteral("Select QTDE from VERIFICACAO where TIPO=?"), {Tipo});
    const qint64 guardada = q.next() ? q.value(0).toLongLong() : 0;

    qint64 atual = 0;
    if (qstrcmp(tabela, "COMANDA_CABECALHO") == 0)
        atual += ContaLinhas(ConexaoLocal, "S2");
    else if (qstrcmp(tabela, "COMANDA_DETALHE") == 0)
        atual += ContaLinhas(ConexaoLocal, "S3");
    atual += LinhasGuardadas(ConexaoLocal, *entrada, tabela);
    return guardada == atual;
}

// ---- back-office settings

void TFDataModule::ConfiguracoesdoSistema()
{
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(
        q, QStringLiteral(
               "SELECT TOUCH,USABINA,PERGDIVIDE,PERGDESCONTO,PERGTAXA,PERGCOUVER,GRAVALOG,MOSTRACONSUMO,BLOQMESA,"
               "COUVERART,SIMPLIFICADO,LANCACHEQUE,SALTO1,PESQUISA,BLOQCONSUMIDOR,DEVBANCO,DEVGRUPO,DEVSUBGRUPO,"
               "DIVGRUPO,CONSUMACAO,IDBANCO,LVBANCO,LVGRUPO,LVSUBGRUPO,LOTE,DESC1,PVCONS,PVVENDE,PCLI,TPF,CR,IMPD,"
               "MOVESTPV,TPMOVPV,DIGBALANCA,PVSENHA,CONTROLEENTREGA, ALTP,QTDE1,MOSTRAREC,CALCIVA,DESCCOMPLEMENTAR,"
               "LIMITEATRASO,GRID,GAVETA,PORTAGAV,USAGAVETA,VELOCIDADE,DEVTIPO,DEVEST,VENDEDOR,DAVCOZINHA,PERGPDV "
               "FROM TBPARAMETROS"));
    if (!q.next())
        return;
    const auto texto = [&q](const char* Coluna) { return ConsultaBanco::Texto(q.value(QLatin1String(Coluna))); };

    const int vendedor = q.value(QStringLiteral("VENDEDOR")).toInt();
    if (vendedor > 0) {
        TConsultaVendedor v;
        ConsultaVendedor(QString::number(vendedor), v);
        gRetVendedorCodigo = QString::number(v.CODVENDEDOR);
        gRetVendedorNome = v.NOME;
    }
    gRetTOUCH = texto("TOUCH");
    gRetPERGPDV = texto("PERGPDV");
    gRetMOSTRACONSUMO = texto("MOSTRACONSUMO");
    gRetBLOQMESA = texto("BLOQMESA");
    gRetCOUVERART = StrToFloatDef(texto("COUVERART"), 0);
    gRetSALTO1 = texto("SALTO1");
    if (gRetSALTO1.isEmpty())
        gRetSALTO1 = QStringLiteral("0");
    gRetPESQUISA = PrimeiroCaractere(texto("PESQUISA"));
    gRetCONSUMACAO = ConsultaBanco::Moeda(q.value(QStringLiteral("CONSUMACAO")));
    gRetDIVGRUPO = texto("DIVGRUPO");
    gRetIMPD = PrimeiroCaractere(texto("IMPD"));

    const QString balanca = CaminhoLocal(ArquivoBalanca);
    if (QFile::exists(balanca)) {
        const TIniFile ini(ArquivoBalanca);
        const QString secao = QStringLiteral("Balanca");
        QSqlQuery u(ConsultaBanco::Balcao());
        ConsultaBanco::Executa(u,
                               QStringLiteral("UPDATE TBTODOCAIXA SET GAVETA=?,VELOCIDADE=?,USAGAVETA=? WHERE COMPUTADOR=?"),
                               {ini.ReadString(secao, QStringLiteral("Modelo")),
                                ini.ReadString(secao, QStringLiteral("Velocidade")),
                                ini.ReadString(secao, QStringLiteral("Usa")), Biblioteca::NomeComputador()});
        // A file that cannot be deleted is copied again next time.
        QFile::remove(balanca);
    }

    gRetPERGDIVIDE = texto("PERGDIVIDE");
    gRetPERGDESCONTO = texto("PERGDESCONTO");
    gRetPERGTAXA = texto("PERGTAXA");
    gRetPERGCOUVER = texto("PERGCOUVER");
    const QString grid = texto("GRID").trimmed();
    gRetGRID = grid.isEmpty() ? QColor(232, 243, 255) : ColorToRGB(StrToInt(grid));
}

// ---- the receipt printer

void TFDataModule::CarregaConfigImpressao(const QString& impressora, const QString& Gaveta, const QString& Velocidade)
{
    TZIVoPosPrinter& p = *ZIVoPosPrinter1;
    p.Desativar();
    // No speed set: the device's default (9600), not the last printer's.
    const QString velocidade = Velocidade.trimmed();
    p.Device()->SetBaud(velocidade.isEmpty() ? kVelocidadePadrao : StrToInt(velocidade));
    p.SetPorta(impressora);

    p.ArqLOG.clear();
    p.LinhasBuffer = 0;
    p.LinhasEntreCupons = 0;
    p.EspacoEntreLinhas = 0;
    p.ColunasFonteNormal = 48;
    p.CortaPapel = true;
    p.ControlePorta = true;
    p.TraduzirTags = true;
    p.IgnorarTags = false;
    // Code page 852 lacks letters of Portuguese (ã, õ): the shop may choose another.
    TZIVoPosPaginaCodigo pagina = pc852;
    const TIniFile ini(ParametrosConexao::ArquivoIni());
    if (!PaginaCodigoPorNumero(ini.ReadInteger(QStringLiteral("IMPRESSORA"), QStringLiteral("PAGINACODIGO"), 852), pagina))
        pagina = pc852;
    p.PaginaDeCodigo = pagina;

    p.ConfigBarras()->MostrarCodigo = false;
    p.ConfigBarras()->LarguraLinha = 0;
    p.ConfigBarras()->Altura = 0;
    p.ConfigQRCode()->SetLarguraModulo(4);
    p.ConfigQRCode()->SetErrorLevel(0);
    p.ConfigLogo()->KeyCode1 = 32;
    p.ConfigLogo()->KeyCode2 = 32;
    p.ConfigLogo()->FatorX = 1;
    p.ConfigLogo()->FatorY = 1;

    TZIVoPosPrinterModelo modelo;
    if (ModeloPosPorNome(Gaveta, modelo))
        p.SetModelo(modelo);
    p.Ativar();
}

// ---- the fiscal printer

int TFDataModule::NumCER()
{
    ZIVoECF->CarregaRelatoriosGerenciais();
    int contador = 0;
    for (const TZIVoECFRelatorioGerencial* r : *ZIVoECF->RelatoriosGerenciais())
        if (r->Descricao() == RGDESC)
            contador = r->Contador();
    return contador;
}

// ---- item tables

void TFDataModule::CDSNFBeforePost(int Linha)
{
    if (FNotaFiscal)
        TelaNotaFiscal::ColunaQuantidadeSomenteLeitura(false);
    const double unitario = CDSNF->index(Linha, CDSNF_VALOR_UNITARIO).data().toDouble();
    const double quantidade = CDSNF->index(Linha, CDSNF_QUANTIDADE).data().toDouble();
    CDSNF->setData(CDSNF->index(Linha, CDSNF_VALOR_TOTAL), (Currency::FromDouble(unitario) * quantidade).ToDouble());
    if (FNotaFiscal) {
        TelaNotaFiscal::ColunaQuantidadeSomenteLeitura(true);
        TelaNotaFiscal::Soma(Linha);
    }
}

void TFDataModule::cdsQuitacaoCalcFields(QSqlRecord& Registro)
{
    const Currency total =
        ConsultaBanco::Moeda(Registro.value(QStringLiteral("valor"))) - ConsultaBanco::Moeda(Registro.value(QStringLiteral("valorQ")));
    const QString campo = QStringLiteral("TotalLinha");
    if (!Registro.contains(campo))
        Registro.append(QSqlField(campo, QMetaType::fromType<Currency>()));
    Registro.setValue(campo, QVariant::fromValue(total));
}

void TFDataModule::sqlQuitacaoAbre(const QVariant& Parametro1, const QVariant& Parametro2)
{
    cdsQuitacao->clear();
    TotalP = Currency();
    QSqlQuery q(Conexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, sqlQuitacao, {Parametro1, Parametro2});
    QStringList colunas;
    bool primeira = true;
    while (q.next()) {
        QSqlRecord r = q.record();
        cdsQuitacaoCalcFields(r);
        if (primeira) {
            for (int c = 0; c < r.count(); ++c)
                colunas << r.fieldName(c);
            cdsQuitacao->setHorizontalHeaderLabels(colunas);
            primeira = false;
        }
        QList<QStandardItem*> linha;
        for (int c = 0; c < r.count(); ++c) {
            const QVariant v = r.value(c);
            const QString nome = r.fieldName(c).toLower();
            const bool moeda = v.metaType() == QMetaType::fromType<Currency>();
            const bool valor = nome == QLatin1String("valor") || nome == QLatin1String("valorq");
            auto* item = new QStandardItem(moeda   ? FormatCurr(QStringLiteral("#,##0.00"), v.value<Currency>())
                                           : valor ? FormatCurr(QStringLiteral("#,##0.00"), ConsultaBanco::Moeda(v))
                                                   : ConsultaBanco::Texto(v));
            if (moeda || valor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            linha << item;
        }
        TotalP += ConsultaBanco::Moeda(r.value(QStringLiteral("valor")));
        cdsQuitacao->appendRow(linha);
    }
}
