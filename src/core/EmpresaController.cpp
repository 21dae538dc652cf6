/*
 * Reads the company row together with its configuration and printer, and stores incoming load
 * records for two tables. One column list drives both directions: it builds the select that
 * PegaEmpresa reads by position, and it names the fields of the record handed to
 * GravaRegistroCarga. The order of that list, the columns SqlEmpresa appends and the assignments
 * in PegaEmpresa must therefore change together. The store methods only describe their table, its
 * columns and an ID check; the shared routine does the rest.
 */
#include "EmpresaController.h"

#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Globais.h"
#include "RegistroCarga.h"
#include "Textos.h"
#include "UDataModule.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using ConsultaBanco::Texto;

namespace {

Q_LOGGING_CATEGORY(lcEmpresa, "pdv.empresa")

// The columns of ECF_EMPRESA in load-record order, ID first.
const QStringList& ColunasEmpresa()
{
    // Built on the first call and shared afterwards, hence the const reference. Inserting a name
    // here shifts every later position in PegaEmpresa and also changes the layout expected of the
    // load record.
    static const QStringList c = {
        "ID", "ID_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "INSCRICAO_ESTADUAL", "INSCRICAO_ESTADUAL_ST",
        "INSCRICAO_MUNICIPAL", "INSCRICAO_JUNTA_COMERCIAL", "DATA_INSC_JUNTA_COMERCIAL", "MATRIZ_FILIAL", "DATA_CADASTRO",
        "DATA_INICIO_ATIVIDADES", "SUFRAMA", "EMAIL", "IMAGEM_LOGOTIPO", "CRT", "TIPO_REGIME", "ALIQUOTA_PIS",
        "ALIQUOTA_COFINS", "LOGRADOURO", "NUMERO", "COMPLEMENTO", "CEP", "BAIRRO", "CIDADE", "UF", "FONE", "FAX", "CONTATO",
        "CODIGO_IBGE_CIDADE", "CODIGO_IBGE_UF"};
    return c;
}

// The company's columns, then those of the configuration and of its printer (the row
// the configuration names, whatever its number: a till's second printer is numbered
// as the printer reports itself); a name in more than one table is the company's (ID,
// NUMERO).
QString SqlEmpresa()
{
    QStringList colunas;
    for (const QString& c : ColunasEmpresa())
        colunas << QStringLiteral("E.") + c;
    // These six follow the 32 company columns, so they are read at positions 32 to 37. SERIE,
    // MARCA and MODELO come in that order, which differs from the field order in TEmpresaVO.
    colunas << QStringLiteral("C.NOTA_LEGAL_DF") << QStringLiteral("C.PERFIL_PAF")
            << QStringLiteral("C.BAIXAR_ESTOQUE_RETAGUARDA") << QStringLiteral("I.SERIE") << QStringLiteral("I.MARCA")
            << QStringLiteral("I.MODELO");
    // Both joins are inner: a company without a configuration row, or whose configuration names no
    // existing printer, gives no row at all rather than a partly filled one.
    return QStringLiteral("select %1 from ECF_EMPRESA E "
                          "join ECF_CONFIGURACAO C on C.ID_ECF_EMPRESA = E.ID_EMPRESA "
                          "join ECF_IMPRESSORA I on I.ID = C.ID_ECF_IMPRESSORA "
                          "where E.ID = ?")
        .arg(colunas.join(QStringLiteral(", ")));
}

}  // namespace

std::optional<TEmpresaVO> TEmpresaController::PegaEmpresa(int Id)
{
    return ConsultaBanco::NuloEmErro(lcEmpresa, "PegaEmpresa", [&]() -> std::optional<TEmpresaVO> {
        if (!FDataModule)
            return std::nullopt;
        QSqlQuery q(FDataModule->Conexao());
        // Has to be set before the query is executed; the result is read once, from its first row,
        // so no scrolling back is needed.
        q.setForwardOnly(true);
        if (!q.prepare(SqlEmpresa())) {
            qCWarning(lcEmpresa) << "PegaEmpresa" << q.lastError().text();
            return std::nullopt;
        }
        q.addBindValue(Id);
        if (!q.exec()) {
            qCWarning(lcEmpresa) << "PegaEmpresa" << q.lastError().text();
            return std::nullopt;
        }
        TEmpresaVO e;
        // Without a row the object keeps its defaults, and Id 0 tells the caller that nothing was
        // found; a failed prepare or exec returns nullopt instead.
        if (q.next()) {
            int i = 0;
            // The three readers share i by reference and each call moves it on by one, so the
            // assignments below must stay in select order, one read per column. Swapping two lines
            // would put values in the wrong fields without an error. A null number becomes 0.
            auto texto = [&q, &i] { return Trim(Texto(q.value(i++))); };
            auto inteiro = [&q, &i] { return q.value(i++).toInt(); };
            auto real = [&q, &i] { return q.value(i++).toDouble(); };
            e.Id = inteiro();
            e.IdEmpresa = inteiro();
            e.RazaoSocial = texto();
            e.NomeFantasia = texto();
            e.Cnpj = texto();
            e.InscricaoEstadual = texto();
            e.InscricaoEstadualSt = texto();
            e.InscricaoMunicipal = texto();
            e.InscricaoJuntaComercial = texto();
            e.DataInscJuntaComercial = texto();
            e.MatrizFilial = texto();
            e.DataCadastro = texto();
            e.DataInicioAtividades = texto();
            e.Suframa = texto();
            e.Email = texto();
            e.ImagemLogotipo = texto();
            e.Crt = texto();
            e.TipoRegime = texto();
            e.AliquotaPis = real();
            e.AliquotaCofins = real();
            e.Logradouro = texto();
            e.Numero = texto();
            e.Complemento = texto();
            e.Cep = texto();
            e.Bairro = texto();
            e.Cidade = texto();
            e.Uf = texto();
            e.Fone = texto();
            e.Fax = texto();
            e.Contato = texto();
            e.CodigoIbgeCidade = inteiro();
            e.CodigoIbgeUf = inteiro();
            // Read without Trim, unlike the other texts, so these three keep any padding the
            // database returns; i still has to advance by hand.
            e.NotaLegalDF = Texto(q.value(i++));
            e.PERFILPAF = Texto(q.value(i++));
            e.BEDR = Texto(q.value(i++));
            e.NumFabEcf = texto();
            e.MarcaECF = texto();
            e.ModeloECF = texto();
        }
        // Outside the row test, so an object for a company that was not found carries these two
        // values as well.
        e.MFEcf.clear();
        e.TipoEcf = QStringLiteral("ECF-IF");
        return e;
    });
}

bool TEmpresaController::ConsultaIdEmpresa(int Id) { return ConsultaIdTabela(QStringLiteral("ECF_EMPRESA"), Id); }

bool TEmpresaController::GravaCargaEmpresa(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_EMPRESA");
    registro.Colunas = ColunasEmpresa();
    registro.ConsultaId = &TEmpresaController::ConsultaIdEmpresa;
    return GravaRegistroCarga(registro, vTupla);
}

bool TEmpresaController::GravaCargaPerfilUnidade(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("PERFIL_UNIDADE");
    registro.Colunas = {QStringLiteral("ID"), QStringLiteral("UF"), QStringLiteral("PERFIL")};
    // ConsultaIdTabela also needs the table name, so the lambda fixes it and leaves the ID as the
    // only argument.
    registro.ConsultaId = [](int Id) { return ConsultaIdTabela(QStringLiteral("PERFIL_UNIDADE"), Id); };
    return GravaRegistroCarga(registro, vTupla);
}
