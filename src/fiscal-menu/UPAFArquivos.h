#pragma once

#include "EmpresaVO.h"
#include "ProdutoVO.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class TZIVoPAFEscritor;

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

// Texto filled on the right with '?' up to Tamanho (a longer text as it is): the mark
// of a value altered outside the program.
QString Interroga(const QString& Texto, int Tamanho);

// Writes one block of the component into Arquivo (in its folder): an old file
// deleted, the writer's lines from Escreve, saved, signed; the records cleared
// afterwards. Answers the full name. A failure removes the file and reaches the caller.
QString GravaBloco(TZIVoPAFEscritor& Escritor, const QString& Arquivo, const std::function<void()>& Escreve);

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
// comma-separated list such as "'12','15','31'" (IdsDosProdutos: anything else is
// refused before any SQL), or names in the range. "Não existem produtos na tabela." and no file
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

// ArquivoMD5.txt: N1, N2 and the program's files (N3, those of the list that are in
// the program folder) with their MD5; signed; the
// answer is the MD5 of the signed file, also written enciphered ("C") as [MD5]
// ARQUIVOS of ArquivoAuxiliar.ini when that file exists. Announced unless the
// configuration's SS is "SIM".
void GeraArquivoMD5(QString& MD5);

// The product ids of a list such as "'12','15','31'": each part a whole number, in
// single quotes or not; anything else raises EConvertError before any statement runs.
QVariantList IdsDosProdutos(const QString& Produtos);

// RegistrosPAF.txt of the period (DataInicial to DataFinal, "dd/mm/yyyy"; a date that
// is none raises EConvertError): U1, A2, P2, E2 with E3, D2 to D4 (back office), H2,
// S2/S3 and R01 to R07, each record marked not valid when its row was altered outside
// the program. Produtos "NAO" takes every product for E2, else a list such as
// "'12','15','31'" (each a whole number, quoted or not: anything else raises
// EConvertError before any SQL). SoImpressoraAtual "SIM" limits R01 to R07 to the
// connected printer (FDataModule->ECFNumSerie). Tipo "RZ" is the Redução Z copy: A2
// and H2 of DataInicial only, no U1 inclusion mark, P2/E2 left out when ECF_IMP_RZ's
// PRINT is "SIM"; the signed file is copied, whole, to the day file (NomeArquivoReducaoZ)
// in the program folder and in its "REDUCAOZ" folder (created when missing). A day file
// that exists is never replaced by one with fewer records of some kind of the day's
// documents (A2, D2 to D4, H2, R02 to R07: a database put back from an older copy lost
// them): it is kept, and announced with MensagemArquivoMantido. The file is signed once
// and announced (the day file for "RZ") after its signature; a file that cannot be signed
// is removed. Database and copy errors reach the caller. False when the day file was kept.
// AnunciaGravado false: a day file written is not announced (its caller says it), a day
// file kept still is.
bool GeraRegistrosPAF(const QString& DataInicial, const QString& DataFinal, const QString& Produtos,
                      const QString& SoImpressoraAtual, const QString& Tipo, bool AnunciaGravado = true);
// The path of the Redução Z day file of Data (the program folder and NomeArquivoReducaoZ
// of the till's printer), as GeraRegistrosPAF "RZ" writes it.
QString ArquivoDoDiaReducaoZ(const QDate& Data);
// The message of a day file kept: "Arquivo mantido em: " + the program folder + Arquivo,
// and why.
QString MensagemArquivoMantido(const QString& Arquivo);
// The Redução Z day file: Codigo, the serial right-aligned in 14 characters (filled
// with "0" on the left, or its last 14), the day as "ddmmyyyy" and ".txt".
QString NomeArquivoReducaoZ(const QString& Codigo, const QString& Serie, const QDate& Data);

// The names of the maker's back-office and order-ticket programs of the list:
// Conexao.ini [PAF] ProgramaRetaguarda and ProgramaComanda.
QString ProgramaRetaguarda();
QString ProgramaComanda();

}  // namespace UPAF
