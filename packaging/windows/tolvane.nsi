; The Windows installer: installs for the user who runs it (no administrator
; rights), into the user's programs folder, with a Start-menu entry and an
; uninstaller. The user's own files (%APPDATA%\qorv) are never touched.
; makensis -DVERSION=2.17 -DSTAGE=<folder with bin\ and share\> -DOUTFILE=<setup.exe> -DICON=<.ico>
; A 64-bit installer: the programs are 64-bit, and so is a Wine with no 32-bit part.
Target amd64-unicode
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!include "MUI2.nsh"

Name "Tolvane"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tolvane"
InstallDirRegKey HKCU "Software\Tolvane" "InstallDir"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "Tolvane"
VIAddVersionKey /LANG=2052 "FileDescription" "Tolvane 股票预警客户端安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Tolvane"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "Tolvane"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started from the menu in the programs folder; its files go to the user's
  ; application-data folder all the same.
  SetOutPath "$INSTDIR\bin"
  CreateDirectory "$SMPROGRAMS\Tolvane"
  CreateShortcut "$SMPROGRAMS\Tolvane\Tolvane.lnk" "$INSTDIR\bin\tolvane.exe"
  CreateShortcut "$SMPROGRAMS\Tolvane\卸载 Tolvane.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\Tolvane" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tolvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\tolvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Tolvane\Tolvane.lnk"
  Delete "$SMPROGRAMS\Tolvane\卸载 Tolvane.lnk"
  RMDir "$SMPROGRAMS\Tolvane"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Tolvane"
SectionEnd
