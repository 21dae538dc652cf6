/*
 * Reads and stores customers and their credit situations through static methods that keep no state
 * between calls. The lookups by document and by ID share ConsultaCliente, which selects on the
 * local connection and unpacks the row by position; the query for the invoices of a period runs on
 * the back-office connection and fills fewer fields. These reads run inside NuloEmErro, so a
 * failed read reaches the caller as an empty optional and stays distinct from an object with Id 0.
 * ClienteDoCaixa finds or inserts a customer in one transaction and reports failure as 0. Load
 * records are only described here, by table, columns and ID check, and passed to
 * GravaRegistroCarga.
 */
#include "ClienteController.h"

#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "RegistroCarga.h"
#include "Relogio.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {

Q_LOGGING_CATEGORY(lcCliente, "pdv.cliente")

// The columns of CLIENTE in load-record order, ID first.
const QStringList& ColunasCliente()
{
    // The order binds two users: ConsultaCliente unpacks its select by position, and
    // GravaCargaCliente gives the same list to the load. A column added or moved here needs the
    // same change in ConsultaCliente, or the fields after it take their neighbours' values.
    static const QStringList c = {
        "ID", "ID_SITUACAO_CLIENTE", "NOME", "FANTASIA", "EMAIL", "CPF_CNPJ", "RG", "ORGAO_RG", "DATA_EMISSAO_RG",
        "SEXO", "INSCRICAO_ESTADUAL", "INSCRICAO_MUNICIPAL", "TIPO_PESSOA", "DATA_CADASTRO", "LOGRADOURO", "NUMERO",
        "COMPLEMENTO", "CEP", "BAIRRO", "CIDADE", "UF", "FONE1", "FONE2", "CELULAR", "CONTATO", "CODIGO_IBGE_CIDADE",
        "CODIGO_IBGE_UF"};
    return c;
}

// Logradouro, Numero, Complemento, Cep, Bairro, Cidade and Uf from the next seven
// columns, in that order.
template <class Proximo>
void LeEndereco(TClienteVO& C, Proximo& Texto)
{
    // The parameter Texto hides ConsultaBanco::Texto in this function. Each call advances the
    // caller's own index, so after these seven reads the caller goes on with the column that
    // follows UF.
    C.Logradouro = Texto();
    C.Numero = Texto();
    C.Complemento = Texto();
    C.Cep = Texto();
    C.Bairro = Texto();
    C.Cidade = Texto();
    C.Uf = Texto();
}

// The one customer of "select <ColunasCliente> from CLIENTE where <Condicao>".
TClienteVO ConsultaCliente(const QString& Condicao, const QVariant& Valor)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    // Condicao becomes part of the SQL text, so it has to be a fixed fragment with one ? marker;
    // the value searched for travels only as the bound Valor.
    Executa(q, QStringLiteral("select %1 from CLIENTE where %2").arg(ColunasCliente().join(QStringLiteral(", ")), Condicao),
            {Valor});
    TClienteVO c;
    // The untouched object has Id 0, which ClienteDoCaixa tests for. When several rows match, the
    // first one delivered is taken, and no order is asked for.
    if (!q.next())
        return c;
    // Both lambdas hold i by reference and advance it, so ID is column 0, NOME is 2, the address
    // takes 14 to 20 and FONE1 is 21.
    int i = 0;
    auto texto = [&q, &i] { return Texto(q.value(i++)); };
    auto inteiro = [&q, &i] { return q.value(i++).toInt(); };
    c.Id = inteiro();
    c.IdSituacaoCliente = inteiro();
    c.Nome = texto();
    c.Fantasia = texto();
    c.Email = texto();
    c.CpfOuCnpj = texto();
    c.Rg = texto();
    c.OrgaoRg = texto();
    c.DataEmissaoRg = texto();
    c.Sexo = texto();
    c.InscricaoEstadual = texto();
    c.InscricaoMunicipal = texto();
    c.TipoPessoa = texto();
    c.DataCadastro = texto();
    LeEndereco(c, texto);
    c.Fone1 = texto();
    c.Fone2 = texto();
    c.Celular = texto();
    c.Contato = texto();
    // A NULL code reads as 0, the same as the field's default.
    c.CodigoIbgeCidade = inteiro();
    c.CodigoIbgeUf = inteiro();
    return c;
}

}  // namespace

std::optional<TClienteVO> TClienteController::ConsultaCPFCNPJ(const QString& pCPFouCNPJ)
{
    return ConsultaBanco::NuloEmErro(lcCliente, "ConsultaCPFCNPJ", [&]() -> std::optional<TClienteVO> {
        return ConsultaCliente(QStringLiteral("CPF_CNPJ = ?"), pCPFouCNPJ);
    });
}

std::optional<TClienteVO> TClienteController::ConsultaPeloID(int pId)
{
    return ConsultaBanco::NuloEmErro(lcCliente, "ConsultaPeloID", [&]() -> std::optional<TClienteVO> {
        return ConsultaCliente(QStringLiteral("ID = ?"), pId);
    });
}

std::optional<QList<TClienteVO>> TClienteController::ConsultaClienteSPED(const QString& pDataInicial,
                                                                         const QString& pDataFinal)
{
    return ConsultaBanco::NuloEmErro(lcCliente, "ConsultaClienteSPED", [&]() -> std::optional<QList<TClienteVO>> {
        // Converted inside the lambda so that a date that cannot be read ends as an empty
        // optional, like a failed query.
        const QDate inicial = StrToDate(pDataInicial);
        const QDate final_ = StrToDate(pDataFinal);
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("select count(*) from nfe_cabecalho where data_emissao between ? and ?"),
                {inicial, final_});
        // Separates a period without documents, which gives nothing, from documents whose
        // id_cliente matches no pessoa, which give an empty list below.
        if (!q.next() || q.value(0).toLongLong() <= 0)
            return std::nullopt;
        q.finish();

        // One row per customer of a document of the period, with its own first
        // address.
        Executa(q,
                QStringLiteral(
                    "select p.id, p.tipo, p.nome, p.cpf_cnpj, p.rg, p.orgao_rg, p.inscricao_estadual, "
                    "p.inscricao_municipal, p.data_cadastro, e.logradouro, e.numero, e.complemento, e.cep, e.bairro, "
                    "e.cidade, e.uf, e.codigo_ibge_cidade "
                    "from pessoa p "
                    "left join pessoa_endereco e on e.id = "
                    "(select min(e2.id) from pessoa_endereco e2 where e2.id_pessoa = p.id) "
                    "where exists (select 1 from nfe_cabecalho n where n.id_cliente = p.id "
                    "and n.data_emissao between ? and ?) "
                    "order by p.id"),
                {inicial, final_});
        QList<TClienteVO> lista;
        while (q.next()) {
            // Restarts for each row and follows the select above: p.id is 0, p.tipo 1, the address
            // 9 to 15 and the city code 16.
            int i = 0;
            auto texto = [&q, &i] { return Texto(q.value(i++)); };
            TClienteVO c;
            c.Id = q.value(i++).toInt();
            c.TipoPessoa = texto();
            c.Nome = texto();
            c.CpfOuCnpj = texto();
            c.Rg = texto();
            c.OrgaoRg = texto();
            c.InscricaoEstadual = texto();
            c.InscricaoMunicipal = texto();
            c.DataCadastro = texto();
            LeEndereco(c, texto);
            c.CodigoIbgeCidade = q.value(i++).toInt();
            lista << c;
        }
        return lista;
    });
}

int TClienteController::ClienteDoCaixa(const QString& pCPFouCNPJ, const QString& pNome, const QString& pLogradouro)
{
    // Trimmed first, so a document of blanks counts as empty and returns 0 before the database is
    // used.
    const QString documento = pCPFouCNPJ.trimmed();
    if (documento.isEmpty())
        return 0;
    try {
        // The search, the choice of the ID and the insert share this transaction; Confirma is
        // reached only on the path that inserts.
        ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
        const TClienteVO existente = ConsultaCliente(QStringLiteral("CPF_CNPJ = ?"), documento);
        if (existente.Id != 0)
            return existente.Id;
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("select max(ID) from CLIENTE where ID >= ?"), {kPrimeiroIdCaixa});
        // max over no rows still returns one row, holding NULL, hence the isNull test. The till's
        // first customer gets 2000000000; with 2000000004 as the highest ID, the next is
        // 2000000005.
        const int id = q.next() && !q.value(0).isNull() ? q.value(0).toInt() + 1 : kPrimeiroIdCaixa;
        Executa(q,
                QStringLiteral("insert into CLIENTE (ID, NOME, CPF_CNPJ, TIPO_PESSOA, LOGRADOURO, DATA_CADASTRO) "
                               "values (?, ?, ?, ?, ?, ?)"),
                {id, pNome.trimmed().left(150), documento,
                 documento.size() == 11 ? QStringLiteral("F") : QStringLiteral("J"), pLogradouro.trimmed().left(250),
                 Hoje()});
        transacao.Confirma();
        qCInfo(lcCliente).noquote() << "Cliente" << id << "cadastrado no caixa";
        return id;
    } catch (const std::exception& e) {
        qCWarning(lcCliente) << "ClienteDoCaixa:" << e.what();
        return 0;
    }
}

bool TClienteController::ConsultaIdCliente(int pId) { return ConsultaIdTabela(QStringLiteral("CLIENTE"), pId); }

bool TClienteController::GravaCargaCliente(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("CLIENTE");
    registro.Colunas = ColunasCliente();
    // The check must ask about the same table as Tabela. Its false also stands for a failed read.
    registro.ConsultaId = &TClienteController::ConsultaIdCliente;
    return GravaRegistroCarga(registro, vTupla);
}

std::optional<QList<TSituacaoClienteVO>> TSituacaoClienteController::TabelaSituacaoCliente()
{
    return ConsultaBanco::NuloEmErro(lcCliente, "TabelaSituacaoCliente", [&]() -> std::optional<QList<TSituacaoClienteVO>> {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        Executa(q, QStringLiteral("select ID, NOME, DESCRICAO from SITUACAO_CLIENTE order by ID"));
        QList<TSituacaoClienteVO> lista;
        while (q.next()) {
            TSituacaoClienteVO s;
            s.Id = q.value(0).toInt();
            s.Nome = Texto(q.value(1));
            s.Descricao = Texto(q.value(2));
            lista << s;
        }
        return lista;
    });
}

bool TSituacaoClienteController::ConsultaIdSituacaoCliente(int Id)
{
    return ConsultaIdTabela(QStringLiteral("SITUACAO_CLIENTE"), Id);
}

bool TSituacaoClienteController::GravaCargaSituacaoCliente(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("SITUACAO_CLIENTE");
    // Listed in the order of the record's fields, ID first, as in ColunasCliente.
    registro.Colunas = QStringList{"ID", "NOME", "DESCRICAO"};
    registro.ConsultaId = &TSituacaoClienteController::ConsultaIdSituacaoCliente;
    return GravaRegistroCarga(registro, vTupla);
}
