#pragma once

#include "ClienteVO.h"

#include <QList>
#include <QString>
#include <optional>

// Customers (CLIENTE) on FDataModule->Conexao(), and the customers of the
// electronic invoices of a period on FDataModule->ConexaoBalcao().
class TClienteController {
public:
    // Every column of the CLIENTE row whose CPF_CNPJ is exactly pCPFouCNPJ (the
    // number as stored: "123.456.789-09" does not find "12345678909"). No row: an
    // object with Id 0 and empty texts. Nothing when the read fails.
    static std::optional<TClienteVO> ConsultaCPFCNPJ(const QString& pCPFouCNPJ);
    // The same for the row whose ID is pId.
    static std::optional<TClienteVO> ConsultaPeloID(int pId);
    // The customers (back-office pessoa) of the nfe_cabecalho rows whose
    // data_emissao lies between the two dates ("dd/mm/yyyy"), both included: one
    // object per customer, however many documents and days it has, ordered by id,
    // with the address of its pessoa_endereco row (id_pessoa = its id; of several,
    // the lowest id; none: an empty address). Filled: Id, TipoPessoa (tipo), Nome,
    // CpfOuCnpj, Rg, OrgaoRg, InscricaoEstadual, InscricaoMunicipal, DataCadastro,
    // Logradouro, Numero, Complemento, Cep, Bairro, Cidade, Uf, CodigoIbgeCidade.
    // Nothing when the period has no document, a date is not valid or a read fails.
    static std::optional<QList<TClienteVO>> ConsultaClienteSPED(const QString& pDataInicial, const QString& pDataFinal);
    // True when CLIENTE has a row with that ID; false when not or on error.
    static bool ConsultaIdCliente(int pId);
    // Stores a "CLIENTE" load record of the 27 CLIENTE columns (GravaRegistroCarga).
    static bool GravaCargaCliente(const QString& vTupla);
    // The customers the till itself registers (a cheque's customer identified at the
    // till) take ids from this one up: the back office's customers, loaded and copied
    // with the back office's own ids, never reach it.
    static constexpr int kPrimeiroIdCaixa = 2000000000;
    // The id of the customer of document pCPFouCNPJ: the CLIENTE row that has it
    // (ConsultaCPFCNPJ), else a new row of the till (NOME, CPF_CNPJ, TIPO_PESSOA "F" for
    // 11 digits and "J" otherwise, LOGRADOURO, DATA_CADASTRO today) with the next id from
    // kPrimeiroIdCaixa. 0 for an empty document, or when it can be neither read nor stored.
    static int ClienteDoCaixa(const QString& pCPFouCNPJ, const QString& pNome, const QString& pLogradouro);
};

// Credit situations of the customers (SITUACAO_CLIENTE) on FDataModule->Conexao().
class TSituacaoClienteController {
public:
    // Every row ordered by ID (an empty list for an empty table); nothing when the
    // read fails.
    static std::optional<QList<TSituacaoClienteVO>> TabelaSituacaoCliente();
    // True when SITUACAO_CLIENTE has a row with that ID; false when not or on error.
    static bool ConsultaIdSituacaoCliente(int Id);
    // Stores a "SITUACAO_CLI" load record: ID, NOME, DESCRICAO (GravaRegistroCarga).
    static bool GravaCargaSituacaoCliente(const QString& vTupla);
};
