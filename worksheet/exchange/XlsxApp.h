// The spreadsheet application that the automation calls of the estimating-template exchange
// reach: "Excel.Application" answered by our own object model over .xlsx workbook files
// (Workbooks, Workbook, Sheets, Worksheet, Range), with the members those calls use.
#pragma once

// Registers the class "Excel.Application" for CreateObject.
void InstallXlsxApplication();
