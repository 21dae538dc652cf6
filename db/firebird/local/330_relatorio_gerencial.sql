-- The management-report index also by the function that prints it (FUNCAO "MesaAberta":
-- the report of the open restaurant tables).
ALTER TABLE RGERENCIAL ADD FUNCAO VARCHAR(30);
