#pragma once

#include <QString>

// A customer of CLIENTE; each property is the column of the same meaning
// (CpfOuCnpj is CPF_CNPJ). Dates are texts "dd/mm/yyyy", empty when not set.
// Id 0: no such customer.
struct TClienteVO {
    int Id = 0;
    int IdSituacaoCliente = 0;
    QString Nome;
    QString Fantasia;
    QString Email;
    QString CpfOuCnpj;
    QString Rg;
    QString OrgaoRg;
    QString DataEmissaoRg;
    QString Sexo;
    QString InscricaoEstadual;
    QString InscricaoMunicipal;
    // "F" or "J".
    QString TipoPessoa;
    QString DataCadastro;
    QString Contato;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Cep;
    QString Bairro;
    QString Cidade;
    QString Uf;
    QString Fone1;
    QString Fone2;
    QString Celular;
    int CodigoIbgeCidade = 0;
    int CodigoIbgeUf = 0;
};

// A credit situation of SITUACAO_CLIENTE.
struct TSituacaoClienteVO {
    int Id = 0;
    QString Nome;
    QString Descricao;
};
