#pragma once

#include "EmpresaVO.h"
#include "ProdutoVO.h"

#include <QList>
#include <QString>
#include <optional>

// The PAF-ECF legal files of the fiscal menu written from the product table and the
// sales: the product table (PAF_P.txt), the stock (PAF_E.txt), the sales identified
// by CPF/CNPJ (VendasPorCNPJOUCPF.txt) and the authenticated-files list
// (ArquivoMD5.txt). Each is written by the data module's ZIVoPAF into the program
// folder, signed once with its EAD line (TEAD_Class::SingEAD) and announced only
// after its signature.
namespace UPAF {

// The message that announces a written file: "Arquivo armazenado em: " + the
// program folder + Arquivo.
QString MensagemArquivo(const QString& Arquivo);

// The company this till works for (FDataModule->EmpresaID); nothing when it cannot be read.
std::optional<TEmpresaVO> EmpresaConfigurada();

// Copies UF, CNPJ, IE, IM and RAZAOSOCIAL of the configured company into a PAF
// header record; nothing when it cannot be read.
template <typename TRegistro>
void PegaEmpresaPAF(TRegistro& Registro)
{
    const std::optional<TEmpresaVO> Empresa = EmpresaConfigurada();
    if (!Empresa)
        return;
    Registro.UF = Empresa->Uf;
    Registro.CNPJ = Empresa->Cnpj;
    Registro.IE = Empresa->InscricaoEstadual;
    Registro.IM = Empresa->InscricaoMunicipal;
    Registro.RAZAOSOCIAL = Empresa->RazaoSocial;
}

// PAF_P.txt from every product; "Não existem produtos na tabela." and no file for
// an empty table.
void GeraArquivoTabelaProdutos();

// PAF_E.txt from the products chosen: all, ids between the two, the ids of a
// comma-separated list (strictly whole numbers: anything else is refused before
// any SQL), or names in the range. "Não existem produtos na tabela." and no file
// when nothing is chosen.
void GeraEstoqueTotal();
void GeraEstoqueCodigo(int CodigoInicio, int CodigoFim);
void GeraEstoqueSelecionados(const QString& Codigos);
void GeraEstoqueNome(const QString& NomeInicio, const QString& NomeFim);
// E1 and one E2 per product, then PAF_E.txt. An empty stock date in the
// configuration raises (EConvertError) before anything is written.
void GeraArquivoEstoque(const QList<TProdutoVO>& Produtos);

// VendasPorCNPJOUCPF.txt of the month: Z1 the company, Z2 the software house, Z3
// the program, one Z4 per identified customer (only CPFCNPJ when not empty, bound).
void GeraVendasIdentificadas(const QString& CPFCNPJ, int Mes, int Ano);

// ArquivoMD5.txt: N1, N2 and the program's files (N3) with their MD5; signed; the
// answer is the MD5 of the signed file, also written enciphered ("C") as [MD5]
// ARQUIVOS of ArquivoAuxiliar.ini when that file exists. Announced unless the
// configuration's SS is "SIM".
void GeraArquivoMD5(QString& MD5);

// The names of the maker's back-office and order-ticket programs of the list:
// Conexao.ini [PAF] ProgramaRetaguarda and ProgramaComanda.
QString ProgramaRetaguarda();
QString ProgramaComanda();

}  // namespace UPAF
