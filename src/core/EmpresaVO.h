#pragma once

#include <QString>

// The shop: one row of ECF_EMPRESA, with the identification of the terminal's
// fiscal printer and three columns of the terminal configuration
// (TEmpresaController::PegaEmpresa). Id 0: no such company.
struct TEmpresaVO {
    int Id = 0;
    int IdEmpresa = 0;
    QString RazaoSocial;
    QString NomeFantasia;
    QString Cnpj;
    QString InscricaoEstadual;
    QString InscricaoEstadualSt;
    QString InscricaoMunicipal;
    QString InscricaoJuntaComercial;
    QString DataInscJuntaComercial;
    QString MatrizFilial;
    QString DataCadastro;
    QString DataInicioAtividades;
    QString Suframa;
    QString Email;
    QString ImagemLogotipo;
    QString Crt;
    QString TipoRegime;
    double AliquotaPis = 0;
    double AliquotaCofins = 0;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Cep;
    QString Bairro;
    QString Cidade;
    QString Uf;
    QString Fone;
    QString Fax;
    QString Contato;
    int CodigoIbgeCidade = 0;
    int CodigoIbgeUf = 0;
    // The fiscal printer: manufacturing number (SERIE), model and brand.
    QString NumFabEcf;
    QString ModeloECF;
    QString MFEcf;    // always empty
    QString MarcaECF;
    QString TipoEcf;  // always "ECF-IF"
    // 'S' when the company takes part in the Federal District's invoice-credit programme.
    QString NotaLegalDF;
    // The PAF-ECF profile; not empty: the sale screen takes the state's profile from its table.
    QString PERFILPAF;
    // 'S' when the back office lowers its own stock after a sale.
    QString BEDR;
};
