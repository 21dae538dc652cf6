#pragma once

#include "EmpresaVO.h"

#include <QString>
#include <optional>

// The company row (ECF_EMPRESA) on FDataModule->Conexao().
class TEmpresaController {
public:
    // The company of ECF_EMPRESA.ID = Id joined with the terminal configuration
    // (ECF_CONFIGURACAO.ID_ECF_EMPRESA = ID_EMPRESA) and its fiscal printer
    // (the ECF_IMPRESSORA row ID_ECF_IMPRESSORA, whatever its NUMERO: a till's new
    // printer is numbered as it reports itself); the first row of the join. The
    // company's texts and the printer's SERIE, MODELO and MARCA come trimmed, dates
    // as "dd/mm/yyyy"; NotaLegalDF, PERFILPAF and BEDR as stored. MFEcf is empty and
    // TipoEcf "ECF-IF". No row (no such company, no configuration or printer row):
    // an object with Id 0 and empty texts. Nothing when the read fails.
    static std::optional<TEmpresaVO> PegaEmpresa(int Id);
    // True when ECF_EMPRESA has a row with that ID; false when not or on error.
    static bool ConsultaIdEmpresa(int Id);
    // Stores an "EMPRESA" load record of the 32 ECF_EMPRESA columns (GravaRegistroCarga).
    static bool GravaCargaEmpresa(const QString& vTupla);
    // Stores a "PERFIL_UNIDADE" load record: ID, UF, PERFIL (the PAF-ECF requirement
    // profile of that state, read by the sale screen for the company's state).
    static bool GravaCargaPerfilUnidade(const QString& vTupla);
};
