#pragma once

#include <QString>

// The company's accountant (ECF_CONTADOR). CRC is INSCRICAO_CRC, CodigoMunicipio the
// IBGE code of CODIGO_MUNICIPIO.
struct TContadorVO {
    int Id = 0;
    int IdEmpresa = 0;
    QString CPF;
    QString CNPJ;
    QString Nome;
    QString CRC;
    QString Fone;
    QString Fax;
    QString Logradouro;
    int Numero = 0;
    QString Complemento;
    QString Bairro;
    QString CEP;
    int CodigoMunicipio = 0;
    QString UF;
    QString Email;
};
