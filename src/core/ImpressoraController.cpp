/*
 * Reads and writes the fiscal printers and the record of those whose detail memory is chained. The
 * printer queries share one column list, which both builds the select and describes the load
 * record, so its order binds reading and loading alike. Failures inside the database blocks are
 * turned into an empty optional by NuloEmErro, which RegistraFitaEncadeada then reduces to false.
 * Chained serials are trimmed and upper-cased on writing and again on reading, so both sides
 * compare equal.
 */
#include "ImpressoraController.h"

#include "ConsultaBanco.h"
#include "RegistroCarga.h"
#include "UDataModule.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

using ConsultaBanco::Executa;

namespace {

Q_LOGGING_CATEGORY(lcImpressora, "pdv.impressora")

// The columns of ECF_IMPRESSORA in load-record order, ID first.
const QStringList& ColunasImpressora()
{
    // Impressoras reads these by position and GravaCargaImpressora hands them over as the load
    // record's layout. A column added, removed or moved here needs the same change in the
    // assignments of Impressoras and in ColunasMySQL.
    static const QStringList c = {
        "ID",      "NUMERO", "CODIGO", "SERIE",  "IDENTIFICACAO", "MC",  "MD",           "VR",
        "TIPO",    "MARCA",  "MODELO", "MODELO_ZIVO", "MODELO_DOCUMENTO_FISCAL", "VERSAO", "LE", "LEF",
        "MFD",     "LACRE_NA_MFD", "DOCTO", "DATA_INSTALACAO_SB", "HORA_INSTALACAO_SB", "ECF_IMPRESSORA"};
    return c;
}

// The printers of "select <ColunasImpressora> from ECF_IMPRESSORA <Resto>".
QList<TImpressoraVO> Impressoras(const QString& Resto, const QVariantList& Valores = {})
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    Executa(q, QStringLiteral("select %1 from ECF_IMPRESSORA %2").arg(ColunasImpressora().join(QStringLiteral(", ")), Resto),
            Valores);
    QList<TImpressoraVO> lista;
    while (q.next()) {
        int i = 0;
        // Each call takes the next column, so the assignments below must stay in the order of
        // ColunasImpressora, not of the struct: NumeroEcf comes last here although TImpressoraVO
        // declares it before the installation date.
        auto texto = [&q, &i] { return ConsultaBanco::Texto(q.value(i++)); };
        TImpressoraVO p;
        p.Id = q.value(i++).toInt();
        p.Numero = q.value(i++).toInt();
        p.Codigo = texto();
        p.Serie = texto();
        p.Identificacao = texto();
        p.MC = texto();
        p.MD = texto();
        p.VR = texto();
        p.Tipo = texto();
        p.Marca = texto();
        p.Modelo = texto();
        p.ModeloZIVo = texto();
        p.ModeloDocumentoFiscal = texto();
        p.Versao = texto();
        p.LE = texto();
        p.LEF = texto();
        p.MFD = texto();
        p.LacreNaMFD = texto();
        p.DOCTO = texto();
        p.DataInstalacaoSb = texto();
        p.HoraInstalacaoSb = texto();
        p.NumeroEcf = texto();
        lista << p;
    }
    return lista;
}

}  // namespace

std::optional<TImpressoraVO> TImpressoraController::PegaImpressora(int Id)
{
    return ConsultaBanco::NuloEmErro(lcImpressora, "PegaImpressora", [&]() -> std::optional<TImpressoraVO> {
        const QList<TImpressoraVO> lista = Impressoras(QStringLiteral("where ID = ?"), {Id});
        TImpressoraVO p = lista.isEmpty() ? TImpressoraVO() : lista.first();
        // Cleared for a found row too, so Id cannot tell a stored printer from a missing one.
        p.Id = 0;
        return p;
    });
}

std::optional<QList<TImpressoraVO>> TImpressoraController::TabelaImpressora()
{
    return ConsultaBanco::NuloEmErro(lcImpressora, "TabelaImpressora", [&]() -> std::optional<QList<TImpressoraVO>> {
        return Impressoras(QStringLiteral("order by ID"));
    });
}

bool TImpressoraController::ConsultaIdImpressora(int Id) { return ConsultaIdTabela(QStringLiteral("ECF_IMPRESSORA"), Id); }

bool TImpressoraController::GravaCargaImpressora(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_IMPRESSORA");
    registro.Colunas = ColunasImpressora();
    // All 22 columns but the last. This counts from the front of the list, so ECF_IMPRESSORA has
    // to remain the final entry for it to be the one left out.
    registro.ColunasMySQL = 21;
    registro.ConsultaId = &TImpressoraController::ConsultaIdImpressora;
    return GravaRegistroCarga(registro, vTupla);
}

QString TImpressoraController::SerieDoCupom(const QString& Configurada)
{
    QString serie;
    // ECFNumSerie is a callable that may be unset, hence the test before the call. When it is
    // unset, throws or returns only blanks, serie stays empty and Configurada is returned as it
    // came, neither trimmed nor cut.
    if (FDataModule && FDataModule->ECFNumSerie) {
        try {
            serie = FDataModule->ECFNumSerie().trimmed().left(20);
        } catch (const std::exception& e) {
            qCWarning(lcImpressora) << "número de série da impressora:" << e.what();
        }
    }
    return serie.isEmpty() ? Configurada : serie;
}

std::optional<QMap<QString, QDateTime>> TImpressoraController::FitasEncadeadas()
{
    return ConsultaBanco::NuloEmErro(lcImpressora, "FitasEncadeadas", []() -> std::optional<QMap<QString, QDateTime>> {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("select SERIE, DATA_HORA from ECF_MFD_ENCADEADA"));
        QMap<QString, QDateTime> fitas;
        // Serials that differ only in case or outer blanks fall on one key, where the row read
        // last wins.
        while (q.next())
            fitas.insert(ConsultaBanco::Texto(q.value(0)).trimmed().toUpper(), q.value(1).toDateTime());
        return fitas;
    });
}

bool TImpressoraController::RegistraFitaEncadeada(const QString& Serie, const QDateTime& Quando, int COO)
{
    const QString serie = Serie.trimmed().toUpper();
    if (serie.isEmpty())
        return false;
    return ConsultaBanco::NuloEmErro(lcImpressora, "RegistraFitaEncadeada", [&]() -> std::optional<bool> {
               // The count and the insert share one transaction. An already noted serial skips the
               // insert but still commits and returns true, so true means "is noted", not "was
               // added now".
               ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
               QSqlQuery q(ConsultaBanco::Local());
               Executa(q, QStringLiteral("select count(*) from ECF_MFD_ENCADEADA where SERIE = ") + ConsultaBanco::TextoLivre(),
                       {serie});
               if (q.next() && q.value(0).toInt() == 0) {
                   QSqlQuery i(ConsultaBanco::Local());
                   Executa(i, QStringLiteral("insert into ECF_MFD_ENCADEADA (SERIE, DATA_HORA, COO) values (?, ?, ?)"),
                           {serie, Quando, COO});
               }
               transacao.Confirma();
               return true;
           })
        .value_or(false);
}
